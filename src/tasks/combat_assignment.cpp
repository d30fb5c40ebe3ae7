/*
 * Turns combat events into task queue changes: a seek-out event records the target on the attacker
 * and queues one walk, while a cannot-attack event takes the combatant's queue back to its idle
 * placeholder.
 */
#include "tasks/combat_assignment.h"

#include <spdlog/spdlog.h>

#include "core/components.h"
#include "tasks/task_queue.h"
#include "world/world_state.h"

namespace task_system {

void assignSeekOutCombat(const event::SeekOutCombatEvent& seek) {
    const auto attacker = seek.attacker;
    const auto target = seek.target;
    resetTaskQueue(attacker);
    const auto& there = registry.get<LocationComponent>(target);
    AtomicTaskComponent task;
    task.taskID = TaskID::SEEK_OUT_COMBAT;
    task.targetLocation = {there.x + 1, there.y};
    task.targetEntity = target;
    registry.get<CombatantComponent>(attacker).listOfTargets.push_back(target);
    SPDLOG_DEBUG("Adding {} to list of targets for combatant1", target);
    registry.get<AssignedTaskComponent>(attacker).taskQueue.push_back(task);
    // After the reset and the push the queue is placeholder, seek task, with index 0; this call
    // moves the index to 1 and the state to MOVING_TO_LOCATION.
    validateTaskQueue(attacker);
    printCurrentTaskQueue(attacker);
    SPDLOG_DEBUG("Assigned task to bear entity {}, target location: ({}, {})", attacker, there.x, there.y);
}

void standDown(const event::CannotAttackEvent& event) { resetTaskQueue(event.combatant); }

}  // namespace task_system
