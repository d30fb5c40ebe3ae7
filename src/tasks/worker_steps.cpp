#include "tasks/worker_steps.h"

#include "world/world_state.h"

namespace task_system {

AtomicTaskComponent& currentTask(entt::entity worker) {
    auto& queue = registry.get<AssignedTaskComponent>(worker);
    return queue.taskQueue.at(static_cast<std::size_t>(queue.currentTaskIndex));
}

bool standsOn(entt::entity worker, Vector2 target) {
    const auto& location = registry.get<LocationComponent>(worker);
    return static_cast<int>(location.x) == static_cast<int>(target.x) &&
           static_cast<int>(location.y) == static_cast<int>(target.y);
}

void setState(entt::entity worker, WorkerState state) { registry.get<EntityStateComponent>(worker).workerState = state; }

}  // namespace task_system
