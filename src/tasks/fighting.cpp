// A fighting worker's turns. Fighters earn ACTION_TICKS_PER_SECOND action ticks per
// second and a turn costs ACTION_TICKS_CONSUMED_FOR_TURN: one turn every two seconds.
// On its turn a fighter attacks the adjacent target, or walks after the nearest one.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "combat/action_selection.h"
#include "combat/tile_movement.h"
#include "combat/turn.h"
#include "core/components.h"
#include "core/vocabulary_tables.h"
#include "tasks/task_queue.h"
#include "tasks/worker_steps.h"
#include "world/world_state.h"

namespace task_system {
namespace {

// Drops dead and vanished targets; returns the adjacent target if there is one, else the closest.
entt::entity pickOpponent(entt::entity worker, std::vector<entt::entity>& targets) {
    const auto& here = registry.get<LocationComponent>(worker);
    float closestDistance = std::numeric_limits<float>::max();
    entt::entity closest = entt::null;
    // Removal waits until after the loop, because erasing inside it would invalidate the iterators
    // of the range-for over targets.
    std::vector<entt::entity> gone;
    for (const auto target : targets) {
        if (!isLiveTarget(target)) {
            SPDLOG_DEBUG("Entity {} has a null/invalid target in its list of targets. Removing.", worker);
            gone.push_back(target);
            continue;
        }
        const auto& there = registry.get<LocationComponent>(target);
        const float dx = there.x - here.x;
        const float dy = there.y - here.y;
        // The squared distance is enough for comparing: offsets (3, 0) and (2, 2) give 9 and 8, so
        // the second is closer. On a tie the earlier target stays, because the comparison below is
        // strict.
        const float distance = dx * dx + dy * dy;
        if (distance < closestDistance) {
            closestDistance = distance;
            closest = target;
        }
        // Adjacent covers the eight surrounding tiles and the worker's own. Breaking here leaves
        // later targets unchecked, so a dead one further down the list stays until a later call.
        if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
            closest = target;
            break;
        }
    }
    // Each pass removes every copy of a target, so for one listed twice the second pass erases
    // nothing.
    for (const auto target : gone) targets.erase(std::remove(targets.begin(), targets.end(), target), targets.end());
    return closest;
}

// Same test as in pickOpponent, so a target that ended the search there is attacked, not chased.
bool isAdjacent(entt::entity a, entt::entity b) {
    const auto& la = registry.get<LocationComponent>(a);
    const auto& lb = registry.get<LocationComponent>(b);
    return std::abs(lb.x - la.x) <= 1 && std::abs(lb.y - la.y) <= 1;
}

// Chooses an action and routes it by kind: evasive ones become tile movement, and whatever is
// neither defensive nor evasive goes to combat. The ticks were already paid in updateFighting, so
// a skipped defensive choice still costs the turn.
void takeTurn(entt::entity worker, entt::entity opponent) {
    const auto action = game::decideNextAction(worker);
    const auto name = magic_enum::enum_name(action);
    if (game::isActionDefensive(action)) {
        SPDLOG_ERROR("Entity {} has decided to do a defensive action {}. This should not happen. Skipping turn.",
                     worker, name);
    } else if (game::isActionEvasive(action)) {
        SPDLOG_DEBUG("Entity {} has decided to do an evasive action {}.", worker, name);
        game::handleTileMovementForAction(action, worker, opponent);
    } else {
        SPDLOG_DEBUG("Entity {} has decided to do action {}", worker, name);
        game::handleOneTurnCombatForTwoEntities(action, worker, opponent);
    }
}

// Walks to the tile east of the opponent; arriving there starts the fight again.
void chase(entt::entity worker, entt::entity opponent, std::vector<entt::entity>& targets) {
    SPDLOG_DEBUG("Entity {} has a list of targets. Setting the closest target as the first valid opponent", worker);
    resetTaskQueue(worker);
    const auto& there = registry.get<LocationComponent>(opponent);
    AtomicTaskComponent seek;
    seek.taskID = TaskID::SEEK_OUT_COMBAT;
    seek.targetLocation = {there.x + 1, there.y};
    seek.targetEntity = opponent;
    addTarget(targets, opponent);
    registry.get<AssignedTaskComponent>(worker).taskQueue.push_back(seek);
    // The seek task sits behind the completed placeholder; validating steps onto it and switches
    // the worker to MOVING_TO_LOCATION.
    validateTaskQueue(worker);
    printCurrentTaskQueue(worker);
}

}  // namespace

void updateFighting(entt::entity worker, float dt) {
    auto& fighter = registry.get<CombatantComponent>(worker);
    if (!turnDue(fighter.actionTicksStored, actionTicksEarned(fighter, dt), fighter)) return;
    // Subtracting the cost rather than zeroing keeps any surplus ticks for the next turn.
    fighter.actionTicksStored -= fighter.ACTION_TICKS_CONSUMED_FOR_TURN;

    const auto opponent = pickOpponent(worker, fighter.listOfTargets);
    if (fighter.listOfTargets.empty()) {  // nobody left to fight: the turn ends here
        SPDLOG_DEBUG("Entity {} has no valid opponents to fight. Setting state to IDLE", worker);
        resetTaskQueue(worker);
        return;
    }
    // Past the empty check the opponent is a live target: dead ones have been dropped, and an
    // early break has already set it.
    if (isAdjacent(worker, opponent)) {
        takeTurn(worker, opponent);
    } else {
        chase(worker, opponent, fighter.listOfTargets);
    }
}

}  // namespace task_system
