// What an arrived worker does: fetch items, start a fight, build a table or a trophy.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "content/colors.h"
#include "content/content.h"
#include "core/components.h"
#include "services/events.h"
#include "tasks/item_markers.h"
#include "tasks/task_queue.h"
#include "tasks/worker_steps.h"
#include "world/tile_map.h"
#include "world/world_state.h"

namespace task_system {
namespace {

std::string_view itemTypeName(entt::entity item) {
    return magic_enum::enum_name(registry.get<InfoComponent>(item).itemType);
}

void pickUp(entt::entity worker, entt::entity item, util::CompactList<entt::entity>& tileEntities,
            std::vector<entt::entity>& itemsToFetch) {
    SPDLOG_DEBUG("Entity {} has fetched item {} ({})", worker, item, itemTypeName(item));
    registry.get<InventoryComponent>(worker).items.push_back(item);
    game::tryUnmarkItemForHauling(item);
    if (!game::tryMarkItemForUse(item)) {
        SPDLOG_ERROR("Entity {} has tried to fetch item {}, but it is already marked for use", worker, item);
    }
    game::tryMarkItemAsInsideInventory(item, worker);
    tileEntities.erase(std::remove(tileEntities.begin(), tileEntities.end(), item), tileEntities.end());
    const auto previousCount = itemsToFetch.size();
    itemsToFetch.erase(std::remove(itemsToFetch.begin(), itemsToFetch.end(), item), itemsToFetch.end());
    SPDLOG_DEBUG("Entity {} has {} items left to fetch (previous count: {})", worker, itemsToFetch.size(),
                 previousCount);
}

// Picks up every listed item lying on the target tile, then walks on to the next one.
void fetchItems(entt::entity worker) {
    auto& task = currentTask(worker);
    const Vector2 cell{std::trunc(task.targetLocation.x), std::trunc(task.targetLocation.y)};
    if (util::isTileWithinBounds(cell)) {
        auto& tileEntities =
            registry.get<TileComponent>(map[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)])
                .entitiesOnTile;
        // A copy, because pickUp erases from task.itemsToFetch during the loop.
        const auto itemsAtStart = task.itemsToFetch;
        for (const auto item : itemsAtStart) {
            // Items lying elsewhere stay in the list for a later stop.
            if (std::find(tileEntities.begin(), tileEntities.end(), item) == tileEntities.end()) continue;
            pickUp(worker, item, tileEntities, task.itemsToFetch);
        }
    }
    if (task.itemsToFetch.empty()) {
        moveOnToNextTaskOrResetQueue(worker);
        return;
    }
    // With A on (2, 2) and B on (5, 1), the first visit takes A, leaves B in the list and
    // retargets to (5, 1); the second visit takes B, finds the list empty and moves on.
    const auto next = task.itemsToFetch.front();
    const auto& nextLocation = registry.get<LocationComponent>(next);
    task.targetLocation = {nextLocation.x, nextLocation.y};
    SPDLOG_DEBUG("Entity {} is now continuing to fetch {} at location {}, {}. Setting state to MOVING_TO_LOCATION",
                 worker, itemTypeName(next), task.targetLocation.x, task.targetLocation.y);
    setState(worker, WorkerState::MOVING_TO_LOCATION);
}

void seekOutCombat(entt::entity worker) {
    const auto& task = currentTask(worker);
    const auto target = task.targetLocation;
    // The task stays current while the worker walks, so this check runs again the next time it
    // does its work.
    if (!hasReachedTask(worker, task)) {
        SPDLOG_DEBUG("Entity {} is moving to location {}, {} to seek out combat", worker, target.x, target.y);
        setState(worker, WorkerState::MOVING_TO_LOCATION);
        return;
    }
    SPDLOG_DEBUG("Entity {} is now starting combat at location {}, {}", worker, target.x, target.y);
    // Copied out first, because moving on may clear the queue and leave task dangling.
    const auto opponent = task.targetEntity;
    moveOnToNextTaskOrResetQueue(worker);
    // trigger runs the listeners before it returns: triggerState drops the opponent's tasks and
    // adds the initiator to its targets. The worker's own target list was filled when the task was
    // assigned.
    event::dispatcher.trigger(event::TriggerStateChangeEvent{worker, opponent, WorkerState::FIGHTING});
    // Has to come after moving on, which leaves the state at IDLE or MOVING_TO_LOCATION.
    setState(worker, WorkerState::FIGHTING);
}

// The name fills the first three fields of InfoComponent, and spriteNumber must be a valid index
// into spriteDrawFrames.
void placeFurniture(const std::string& name, ItemType itemType, int spriteNumber, Vector2 at) {
    const auto furniture = registry.create();
    auto& sprite = registry.emplace<SpriteComponentASCII>(furniture);
    sprite.spriteNumber = spriteNumber;
    sprite.spriteFrame = spriteDrawFrames[spriteNumber];
    sprite.fgColor = util::getColor("STEAM_LORDS_PALETTE_603b3a");
    sprite.bgColor = util::getColor("STEAM_LORDS_PALETTE_775c4f");
    registry.emplace<LocationComponent>(furniture);
    registry.emplace<InfoComponent>(furniture, name, name, name, itemType);
    // Setting the coordinates through patch tells update listeners on LocationComponent about the
    // position.
    registry.patch<LocationComponent>(furniture, [&](LocationComponent& lc) {
        lc.x = at.x;
        lc.y = at.y;
    });
}

void createTable(entt::entity worker) {
    const auto task = currentTask(worker);
    if (!standsOn(worker, task.targetLocation)) {
        SPDLOG_DEBUG("Entity {} is moving to location {}, {} to create a table", worker, task.targetLocation.x,
                     task.targetLocation.y);
        setState(worker, WorkerState::MOVING_TO_LOCATION);
        return;
    }
    placeFurniture("table", ItemType::ITEM_TABLE, 225, task.targetLocation);
    consumeItemsNeededForTaskFromInventory(worker, task);
    // Consumed items are destroyed by now and get skipped; the rest are released. This must
    // precede moving on, because it reads the claims of the current task.
    game::clearAllMarkedItemsForCurrentTask(worker);
    moveOnToNextTaskOrResetQueue(worker);
}

// Keeps createTable's order: place, consume, release the claims, then move on.
void createTrophy(entt::entity worker) {
    const auto task = currentTask(worker);
    placeFurniture("trophy", ItemType::ITEM_NONE, 244, task.targetLocation);
    consumeItemsNeededForTaskFromInventory(worker, task);
    SPDLOG_DEBUG("Entity {} has created a trophy at location {}, {}.", worker, task.targetLocation.x,
                 task.targetLocation.y);
    game::clearAllMarkedItemsForCurrentTask(worker);
    moveOnToNextTaskOrResetQueue(worker);
}

}  // namespace

void doWork(entt::entity worker) {
    // Built once, on the first call. A task ID without an entry, such as NONE, runs no handler, so
    // its queue and state stay as they are.
    static const std::map<TaskID, void (*)(entt::entity)> work = {
        {TaskID::FETCH_ITEM, fetchItems},
        {TaskID::SEEK_OUT_COMBAT, seekOutCombat},
        {TaskID::CREATE_TABLE, createTable},
        {TaskID::CREATE_TROPHY, createTrophy},
    };
    const auto taskID = currentTask(worker).taskID;
    SPDLOG_DEBUG("Entity {} is working on task {}", worker, magic_enum::enum_name(taskID));
    if (const auto handler = work.find(taskID); handler != work.end()) handler->second(worker);
}

}  // namespace task_system
