/*
 * Walks a worker one tile per call along a path cached in its WalkPath component. stepAlongPath
 * works out the goal from the current task, searches again if the cached path no longer fits, and
 * takes the next tile from the back of the list. expandJumpPoints turns the search's sparse points
 * into that list of single tiles. A false result also removes the cached path, so a later walk
 * starts afresh.
 */
#include "tasks/path_walking.h"

#include <utility>

#include <spdlog/spdlog.h>

#include "core/components.h"
#include "pathfinding/path_queries.h"
#include "tasks/worker_steps.h"
#include "world/tile_map.h"
#include "world/world_state.h"

namespace task_system {
namespace {

bool walkWithPaths = false;

int stepTowards(int from, int to) { return from < to ? from + 1 : (from > to ? from - 1 : from); }

bool passable(fudge::Coord c) {
    if (!util::isTileWithinBounds({static_cast<float>(c.first), static_cast<float>(c.second)})) return false;
    const auto* tile = std::as_const(registry).try_get<TileComponent>(map[c.first][c.second]);
    // A tile entity without a TileComponent counts as passable.
    return tile == nullptr || !tile->isImpassable;
}

// The casts drop the fraction: 4.7 becomes tile 4.
fudge::Coord cellOf(float x, float y) { return {static_cast<int>(x), static_cast<int>(y)}; }

// A chase follows the opponent's own tile (the tile east of it may be rock); other tasks their target tile.
fudge::Coord goalOf(const AtomicTaskComponent& task) {
    if (task.taskID == TaskID::SEEK_OUT_COMBAT && registry.valid(task.targetEntity)) {
        if (const auto* at = registry.try_get<LocationComponent>(task.targetEntity)) return cellOf(at->x, at->y);
    }
    return cellOf(task.targetLocation.x, task.targetLocation.y);
}

}  // namespace

void setPathWalking(bool enabled) { walkWithPaths = enabled; }
bool pathWalking() { return walkWithPaths; }

// Follows the points from last to first, moving both axes at once while both differ, then reverses
// the result. From (0, 0) with points {(3, 2), (2, 2)} the walk is (1, 1), (2, 2), (3, 2),
// returned as {(3, 2), (2, 2), (1, 1)}.
std::vector<fudge::Coord> expandJumpPoints(fudge::Coord start, const std::vector<fudge::Coord>& jumpPoints) {
    std::vector<fudge::Coord> forward;
    fudge::Coord at = start;
    for (auto point = jumpPoints.rbegin(); point != jumpPoints.rend(); ++point) {
        while (at != *point) {
            at = {stepTowards(at.first, point->first), stepTowards(at.second, point->second)};
            forward.push_back(at);
        }
    }
    return {forward.rbegin(), forward.rend()};
}

bool stepAlongPath(entt::entity worker) {
    const auto& location = registry.get<LocationComponent>(worker);
    const auto start = cellOf(location.x, location.y);
    const auto goal = goalOf(currentTask(worker));
    if (start == goal) {
        // Only a task that is still not done leaves a worker standing on its goal: a dead opponent's tile.
        SPDLOG_DEBUG("Entity {} has arrived at ({}, {}); the task there is over", worker, goal.first, goal.second);
        registry.remove<WalkPath>(worker);
        return false;
    }
    auto& walk = registry.get_or_emplace<WalkPath>(worker);
    const bool goalMoved = walk.goal != goal;
    // The empty test comes before back(), which needs an element. A fresh WalkPath has no steps,
    // so it is searched at once.
    if (goalMoved || walk.steps.empty() || !passable(walk.steps.back())) {
        walk.goal = goal;
        walk.steps.clear();
        if (passable(goal) && passable(start)) {
            walk.steps = expandJumpPoints(start, util::getPathTo(start.first, start.second, goal.first, goal.second));
        }
        if (walk.steps.empty() || !passable(walk.steps.back())) {
            SPDLOG_INFO("Entity {} cannot reach ({}, {}) from ({}, {}): no path; it gives up the task", worker, goal.first,
                        goal.second, start.first, start.second);
            registry.remove<WalkPath>(worker);
            return false;
        }
    }
    const auto next = walk.steps.back();
    walk.steps.pop_back();
    registry.patch<LocationComponent>(worker, [&](LocationComponent& lc) {
        lc.x = static_cast<float>(next.first);
        lc.y = static_cast<float>(next.second);
    });
    return true;
}

}  // namespace task_system
