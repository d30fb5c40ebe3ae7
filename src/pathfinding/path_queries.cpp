#include "pathfinding/path_queries.h"

#include <memory>

#include <fudge/astar_search.h>
#include <spdlog/spdlog.h>

#include "pathfinding/pathfinding_grid.h"
#include "pathfinding/print_result.h"
#include "world/world_state.h"

namespace util {

std::vector<fudge::Coord> getPathTo(double startX, double startY, double endX, double endY) {
    // The map over the matrix is made once (initPathfinding makes it anew whenever it fills the
    // matrix); each query starts a new search on it.
    const bool madeForThisWorld = pathfindingMap && &pathfindingMap->vertex_matrix_.matrix_ == &pathfindingMatrix &&
                                  pathfindingMap->vertex_matrix_.width_ == worldWidth &&
                                  pathfindingMap->vertex_matrix_.height_ == worldHeight;
    if (madeForThisWorld) {
        pathfindingMap->start_new_search();
    } else {
        pathfindingMap = std::make_shared<fudge::JumpPointMap<double>>(worldWidth, worldHeight, pathfindingMatrix);
    }
    pathfindingMap->goal_ = fudge::Coord{static_cast<int>(endX), static_cast<int>(endY)};
    const fudge::Coord start{static_cast<int>(startX), static_cast<int>(startY)};
    const auto path = fudge::astar_search(*pathfindingMap, start, pathfindingMap->goal_,
                                          fudge::GridMap<double>::diagonal_distance);
    // The drawn grid costs more than the search on a large world: only when it is logged.
    if (spdlog::should_log(spdlog::level::debug)) {
        const std::string report = print_result(path, *pathfindingMap);
        SPDLOG_DEBUG("Pathfinding result: {}", report);
        SPDLOG_DEBUG("Found path of size {}", path.size());
        for (const auto& [x, y] : path) {
            SPDLOG_DEBUG("Path node: {}, {}", x, y);
        }
    }
    return path;
}

std::vector<fudge::Coord> getPathToForLuaUse(double startX, double startY, double endX, double endY) {
    std::vector<fudge::Coord> path = getPathTo(startX, startY, endX, endY);
    SPDLOG_DEBUG("getPathToForLuaUse: debug print of path:");
    for (const auto& [x, y] : path) {
        SPDLOG_DEBUG("x: {} y: {}", x, y);
    }
    return path;
}

}  // namespace util
