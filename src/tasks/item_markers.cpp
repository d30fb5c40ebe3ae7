/*
 * Records claims on items as marker components, where the presence of the component is the flag.
 * The mark and unmark functions change one marker and report whether anything changed, which lets
 * a caller detect an item that is already claimed. clearAllMarkedItemsForCurrentTask uses the
 * unmark functions to release what a task holds, so it has to run while that task is still
 * current.
 */
#include "tasks/item_markers.h"

#include <algorithm>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "core/components.h"
#include "world/world_state.h"

namespace game {
namespace {

// Needs a valid item with an InfoComponent. The returned view points to static enum text, so it
// stays usable after the item changes.
std::string_view itemTypeName(entt::entity item) {
    return magic_enum::enum_name(registry.get<InfoComponent>(item).itemType);
}

}  // namespace

bool tryMarkItemForHauling(entt::entity item) {
    // Checked first, because emplace must not be called for a component the entity already has.
    if (registry.all_of<MarkedForHaulingComponent>(item)) {
        SPDLOG_DEBUG("[ECS] Item {}({}) is already marked for hauling.", item, itemTypeName(item));
        return false;
    }
    registry.emplace<MarkedForHaulingComponent>(item);
    SPDLOG_DEBUG("[ECS] Item {}({}) is now marked for hauling.", item, itemTypeName(item));
    return true;
}

bool tryMarkItemForUse(entt::entity item) {
    if (registry.all_of<MarkedForUseComponent>(item)) {
        SPDLOG_DEBUG("[ECS] Item {}({}) is already marked for use.", item, itemTypeName(item));
        return false;
    }
    registry.emplace<MarkedForUseComponent>(item);
    SPDLOG_DEBUG("[ECS] Item {}({}) is now marked for use.", item, itemTypeName(item));
    return true;
}

// Sets only the marker and its link to the inventory entity; the caller adds the item to the
// InventoryComponent itself, as pickUp does.
bool tryMarkItemAsInsideInventory(entt::entity item, entt::entity inventoryEntity) {
    if (registry.all_of<MarkedAsInsideInventoryComponent>(item)) {
        SPDLOG_DEBUG("[ECS] Item {}({}) is already marked as inside an inventory.", item, itemTypeName(item));
        return false;
    }
    registry.emplace<MarkedAsInsideInventoryComponent>(item, inventoryEntity);
    SPDLOG_DEBUG("[ECS] Item {}({}) is now marked as inside an inventory.", item, itemTypeName(item));
    return true;
}

bool tryUnmarkItemForHauling(entt::entity item) {
    // remove returns how many components it took off, so 0 means the marker was absent and nothing
    // changed.
    if (registry.remove<MarkedForHaulingComponent>(item) == 0) {
        SPDLOG_DEBUG("[ECS] Item {}({}) is not marked for hauling.", item, itemTypeName(item));
        return false;
    }
    SPDLOG_DEBUG("[ECS] Item {}({}) is no longer marked for hauling.", item, itemTypeName(item));
    return true;
}

bool tryUnmarkItemForUse(entt::entity item) {
    if (registry.remove<MarkedForUseComponent>(item) == 0) {
        SPDLOG_DEBUG("[ECS] Item {}({}) is not marked for use.", item, itemTypeName(item));
        return false;
    }
    SPDLOG_DEBUG("[ECS] Item {}({}) is no longer marked for use.", item, itemTypeName(item));
    return true;
}

// Leaves the InventoryComponent alone; clearAllMarkedItemsForCurrentTask erases the item there
// when this returns true.
bool tryUnmarkItemAsInsideInventory(entt::entity item) {
    if (registry.remove<MarkedAsInsideInventoryComponent>(item) == 0) {
        SPDLOG_DEBUG("[ECS] Item {}({}) is not marked as inside an inventory.", item, itemTypeName(item));
        return false;
    }
    SPDLOG_DEBUG("[ECS] Item {}({}) is no longer marked as inside an inventory.", item, itemTypeName(item));
    return true;
}

void clearAllMarkedItemsForCurrentTask(entt::entity owner) {
    const auto& queue = registry.get<AssignedTaskComponent>(owner);
    // at() throws when the index is outside the queue. The list is copied, so the loop doesn't
    // depend on the task.
    const auto claimed = queue.taskQueue.at(static_cast<std::size_t>(queue.currentTaskIndex)).itemsClaimedForTask;
    for (const auto item : claimed) {
        if (!registry.valid(item)) continue;  // consumed by the task it was claimed for
        const auto typeName = itemTypeName(item);
        // All three markers are tried on each item, since it may carry several, for example use
        // and inventory after a pick-up.
        const bool wasHauled = tryUnmarkItemForHauling(item);
        const bool wasInUse = tryUnmarkItemForUse(item);
        const bool wasInInventory = tryUnmarkItemAsInsideInventory(item);
        if (wasHauled) SPDLOG_DEBUG("[ECS] Item {}({}) is no longer marked for hauling.", item, typeName);
        if (wasInUse) SPDLOG_DEBUG("[ECS] Item {}({}) is no longer marked for use.", item, typeName);
        if (!wasInInventory) continue;
        SPDLOG_DEBUG("[ECS] Item {}({}) is no longer marked as inside an inventory. Removing it from inventory of entity {}",
                     item, typeName, owner);
        auto& items = registry.get<InventoryComponent>(owner).items;
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
        const auto ownerLocation = registry.get<LocationComponent>(owner);
        // patch needs an existing component, so an item without a location gets one first.
        registry.get_or_emplace<LocationComponent>(item);
        registry.patch<LocationComponent>(item, [&](LocationComponent& lc) {
            lc.x = ownerLocation.x;
            lc.y = ownerLocation.y;
        });
    }
}

}  // namespace game
