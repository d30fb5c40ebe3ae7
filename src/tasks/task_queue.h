// A worker's queue of atomic tasks: reset, advance, repair, list and fill it, and
// the item checks of construction tasks.
#pragma once

#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/components.h"

namespace task_system {

// One completed placeholder, index 0, state IDLE.
void resetTaskQueue(entt::entity entity);
// Whether the queue is as resetTaskQueue leaves it, so resetting it again would change nothing.
[[nodiscard]] bool isResetQueue(const AssignedTaskComponent& queue);
void moveOnToNextTaskOrResetQueue(entt::entity entity);
// Repairs a negative index and skips a placeholder or finished task so a real task becomes current.
void validateTaskQueue(entt::entity entity);
void printCurrentTaskQueue(entt::entity entity);
void addTaskToTaskQueue(entt::entity entity, AtomicTaskComponent task);
// Claims the items for hauling and replaces the queue with one fetch task; gives up
// at the first item another worker has already claimed.
void assignFetchTaskAndStartMoveToLocation(entt::entity entity, const std::vector<entt::entity>& itemsToFetch);
bool checkPrerequisiteItemsInInventory(entt::entity entity, TaskID taskID);
void consumeItemsNeededForTaskFromInventory(entt::entity entity, AtomicTaskComponent task);

}  // namespace task_system

namespace util {

void attachTaskComponent(entt::entity actualTask, entt::entity targetEntity, entt::entity toBeCarriedOutBy, TaskID id);

}  // namespace util
