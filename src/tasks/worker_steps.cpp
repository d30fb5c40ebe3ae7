/*
 * Tells the worker update which task a worker is on and whether it has arrived there. A worker's
 * own components must exist, while a combat target may be null, destroyed or lack a position. The
 * arrival check builds on the tile and live-target checks.
 */
#include "tasks/worker_steps.h"

#include <algorithm>
#include <cmath>

#include "world/world_state.h"

namespace task_system {

AtomicTaskComponent& currentTask(entt::entity worker) {
    auto& queue = registry.get<AssignedTaskComponent>(worker);
    // The cast turns a negative index into a huge one, so at() throws for it as for one past the
    // end.
    return queue.taskQueue.at(static_cast<std::size_t>(queue.currentTaskIndex));
}

bool standsOn(entt::entity worker, Vector2 target) {
    const auto& location = registry.get<LocationComponent>(worker);
    return static_cast<int>(location.x) == static_cast<int>(target.x) &&
           static_cast<int>(location.y) == static_cast<int>(target.y);
}

bool isLiveTarget(entt::entity target) {
    if (target == entt::null || !registry.valid(target)) return false;
    const auto* combatant = registry.try_get<CombatantComponent>(target);
    return combatant != nullptr && !combatant->isDead;
}

bool hasReachedTask(entt::entity worker, const AtomicTaskComponent& task) {
    if (standsOn(worker, task.targetLocation)) return true;
    if (task.taskID != TaskID::SEEK_OUT_COMBAT || !isLiveTarget(task.targetEntity)) return false;
    const auto* there = registry.try_get<LocationComponent>(task.targetEntity);
    if (there == nullptr) return false;
    const auto& here = registry.get<LocationComponent>(worker);
    // Diagonal neighbours count: from tile 4, 4 a target on 5, 3 is reached.
    return std::abs(static_cast<int>(there->x) - static_cast<int>(here.x)) <= 1 &&
           std::abs(static_cast<int>(there->y) - static_cast<int>(here.y)) <= 1;
}

void setState(entt::entity worker, WorkerState state) { registry.get<EntityStateComponent>(worker).workerState = state; }

void addTarget(std::vector<entt::entity>& targets, entt::entity target) {
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
}

}  // namespace task_system
