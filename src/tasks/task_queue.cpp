#include "tasks/task_queue.h"

#include <algorithm>
#include <cstring>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "tasks/item_markers.h"
#include "world/tile_map.h"
#include "world/world_state.h"

namespace task_system {
namespace {

// A negative index becomes a huge size_t in the cast, so at() throws for it just as for one past
// the end.
AtomicTaskComponent& currentTask(AssignedTaskComponent& queue) {
    return queue.taskQueue.at(static_cast<std::size_t>(queue.currentTaskIndex));
}

template <typename List>
void removeFrom(List& list, entt::entity entity) {
    list.erase(std::remove(list.begin(), list.end(), entity), list.end());
}

}  // namespace

// Destroys every task in the queue, so references to a task taken before this call dangle. Callers
// that want a state other than IDLE must set it afterwards.
void resetTaskQueue(entt::entity entity) {
    auto& queue = registry.get<AssignedTaskComponent>(entity);
    queue.taskQueue.clear();
    queue.taskQueue.emplace_back();
    queue.currentTaskIndex = 0;
    queue.taskQueue.front().isCompleted = true;
    registry.get<EntityStateComponent>(entity).workerState = WorkerState::IDLE;
}

// Compares with a freshly built placeholder, so changed defaults in AtomicTaskComponent are
// followed, but a new field needs its own comparison here. Only the queue is judged; workerState
// belongs to another component.
bool isResetQueue(const AssignedTaskComponent& queue) {
    if (queue.taskQueue.size() != 1 || queue.currentTaskIndex != 0) return false;
    AtomicTaskComponent placeholder;
    placeholder.isCompleted = true;
    const auto& task = queue.taskQueue.front();
    // Coordinates by their bits: a -0 would not be the placeholder's 0.
    return task.parent == placeholder.parent && task.taskID == placeholder.taskID && task.isCompleted &&
           std::memcmp(&task.targetLocation, &placeholder.targetLocation, sizeof(Vector2)) == 0 &&
           task.itemsToFetch.empty() && task.itemsToConsumeFromInventory.empty() && task.itemsClaimedForTask.empty() &&
           task.targetEntity == placeholder.targetEntity;
}

void moveOnToNextTaskOrResetQueue(entt::entity entity) {
    auto& queue = registry.get<AssignedTaskComponent>(entity);
    const auto index = static_cast<std::size_t>(queue.currentTaskIndex);
    // operator[] is unchecked, so the queue must be non-empty and the index in range.
    const auto taskID = magic_enum::enum_name(queue.taskQueue[index].taskID);
    // With three tasks, index 1 gives 1 >= 2, false, and moves on to 2; index 2 gives 2 >= 2 and
    // resets.
    if (index >= queue.taskQueue.size() - 1) {
        SPDLOG_DEBUG("Entity {} has completed task {}. Setting state to IDLE", entity, taskID);
        resetTaskQueue(entity);
        return;
    }
    SPDLOG_DEBUG("Entity {} has completed task {}. Moving on to next task", entity, taskID);
    queue.currentTaskIndex++;
    registry.get<EntityStateComponent>(entity).workerState = WorkerState::MOVING_TO_LOCATION;
    // index still holds the old position, so this marks the finished task, not the new one.
    queue.taskQueue[index].isCompleted = true;
}

void validateTaskQueue(entt::entity entity) {
    auto& queue = registry.get<AssignedTaskComponent>(entity);
    SPDLOG_DEBUG("Entity {} task component has {} tasks, with current task index of {}", entity,
                 queue.taskQueue.size(), queue.currentTaskIndex);
    // Has to come before currentTask, which would throw on the negative index.
    if (queue.currentTaskIndex < 0 && !queue.taskQueue.empty()) {
        queue.currentTaskIndex = 0;
        SPDLOG_DEBUG("Entity {} task component has a negative task index but has tasks. Setting it to 0", entity);
    }
    const auto& task = currentTask(queue);
    const bool isLast = static_cast<std::size_t>(queue.currentTaskIndex) == queue.taskQueue.size() - 1;
    // At most one entry is skipped per call. A dud in last place causes a reset, while a completed
    // real task in last place is left as it is.
    if (task.taskID == TaskID::NONE) {
        SPDLOG_DEBUG("Entity {} has a dud task in its queue. Moving on to the next task", entity);
        moveOnToNextTaskOrResetQueue(entity);
    } else if (task.isCompleted && !isLast) {
        SPDLOG_DEBUG("Entity {} has completed task {}. Moving on to next task", entity, magic_enum::enum_name(task.taskID));
        moveOnToNextTaskOrResetQueue(entity);
    }
}

void printCurrentTaskQueue(entt::entity entity) {
    const auto& queue = registry.get<AssignedTaskComponent>(entity);
    SPDLOG_DEBUG("Entity {} has the following tasks in its queue:", entity);
    for (std::size_t i = 0; i < queue.taskQueue.size(); ++i) {
        const auto taskID = magic_enum::enum_name(queue.taskQueue[i].taskID);
        if (static_cast<int>(i) == queue.currentTaskIndex) {
            SPDLOG_DEBUG("Task: {} [CURRENT]", taskID);
        } else {
            SPDLOG_DEBUG("Task: {}", taskID);
        }
    }
}

// Only appends: the current index and workerState stay as they are. The log line reads the task
// before it is moved away.
void addTaskToTaskQueue(entt::entity entity, AtomicTaskComponent task) {
    SPDLOG_DEBUG("Entity {} has been assigned a new task {} at location {}, {}", entity,
                 magic_enum::enum_name(task.taskID), task.targetLocation.x, task.targetLocation.y);
    registry.get<AssignedTaskComponent>(entity).taskQueue.push_back(std::move(task));
}

void assignFetchTaskAndStartMoveToLocation(entt::entity entity, const std::vector<entt::entity>& itemsToFetch) {
    if (itemsToFetch.empty()) return;
    // Claiming comes before the reset, so a refused claim leaves the worker's present queue and
    // state untouched.
    for (const auto item : itemsToFetch) {
        if (!game::tryMarkItemForHauling(item)) {
            SPDLOG_ERROR("Entity {} has been assigned a fetch task, but item {} is already marked for hauling", entity,
                         item);
            return;
        }
    }
    // itemsToFetch must not refer to a list inside this entity's own queue, since the reset
    // destroys that list before it is copied into the new task.
    resetTaskQueue(entity);
    auto& task = registry.get<AssignedTaskComponent>(entity).taskQueue.front();
    const auto& itemLocation = registry.get<LocationComponent>(itemsToFetch.front());
    task.taskID = TaskID::FETCH_ITEM;
    task.isCompleted = false;
    task.targetLocation = {itemLocation.x, itemLocation.y};
    task.itemsToFetch = itemsToFetch;
    registry.get<EntityStateComponent>(entity).workerState = WorkerState::MOVING_TO_LOCATION;
}

// CREATE_TABLE needs at least one ITEM_WOOD; other task types pass. An empty inventory fails, and
// items without an InfoComponent are ignored.
bool checkPrerequisiteItemsInInventory(entt::entity entity, TaskID taskID) {
    if (taskID != TaskID::CREATE_TABLE) return true;
    const auto& items = registry.get<InventoryComponent>(entity).items;
    return std::any_of(items.begin(), items.end(), [](entt::entity item) {
        const auto* info = registry.try_get<InfoComponent>(item);
        return info != nullptr && info->itemType == ItemType::ITEM_WOOD;
    });
}

void consumeItemsNeededForTaskFromInventory(entt::entity entity, AtomicTaskComponent task) {
    const Vector2 cell{static_cast<float>(static_cast<int>(task.targetLocation.x)),
                       static_cast<float>(static_cast<int>(task.targetLocation.y))};
    for (const auto item : task.itemsToConsumeFromInventory) {
        // Also skips the second mention of an item listed twice, which was destroyed on the first.
        if (!registry.valid(item)) continue;
        SPDLOG_DEBUG("-- Entity {} has consumed item {} ({})", entity, item,
                     magic_enum::enum_name(registry.get<InfoComponent>(item).itemType));
        // Inventory and tile drop the id before destroy, so neither keeps a dead entity. For a
        // cell outside the map only the tile step is skipped.
        removeFrom(registry.get<InventoryComponent>(entity).items, item);
        if (util::isTileWithinBounds(cell)) {
            removeFrom(registry.get<TileComponent>(map[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)])
                           .entitiesOnTile,
                       item);
        }
        registry.destroy(item);
    }
}

}  // namespace task_system

namespace util {

// Replaces any TaskComponent already on actualTask. travelTime isn't set here, so it keeps the
// component's default.
void attachTaskComponent(entt::entity actualTask, entt::entity targetEntity, entt::entity toBeCarriedOutBy, TaskID id) {
    auto& task = registry.emplace_or_replace<TaskComponent>(actualTask);
    task.priority = 1.0;
    task.retryRisk = 0.0;
    task.workTime = 10.0;
    task.targetEntity = targetEntity;
    task.entityToDoTask = toBeCarriedOutBy;
    task.taskID = id;
    SPDLOG_DEBUG("Adding task {} ({}) with priority {}, retryRisk {}, travelTime {}, and workTime {}, assigned to {}. "
                 "Target entity is {}",
                 magic_enum::enum_name(id), actualTask, task.priority, task.retryRisk, task.travelTime, task.workTime,
                 toBeCarriedOutBy, targetEntity);
}

}  // namespace util
