// Markers the task system puts on items: claimed for hauling, picked up for use,
// held in an inventory. They keep two workers from claiming one item.
#pragma once

#include <kelvaro_ecs/ecs.hpp>

namespace game {

// Each returns true when it changed the item, false when the item already was in that state.
bool tryMarkItemForHauling(entt::entity item);
bool tryMarkItemForUse(entt::entity item);
bool tryMarkItemAsInsideInventory(entt::entity item, entt::entity inventoryEntity);
bool tryUnmarkItemForHauling(entt::entity item);
bool tryUnmarkItemForUse(entt::entity item);
bool tryUnmarkItemAsInsideInventory(entt::entity item);

// Hands back every item claimed by the owner's current task; an item leaving the
// owner's inventory is put down on the owner's tile.
void clearAllMarkedItemsForCurrentTask(entt::entity owner);

}  // namespace game
