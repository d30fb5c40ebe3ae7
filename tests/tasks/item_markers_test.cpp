/*
 * Checks the markers that claim an item for hauling, for use or for an inventory, and the release
 * of all claims held by a worker's current task. The marker functions report through their return
 * value, a component on the item and a log line, and the tests compare these with each other. The
 * release tests fill the claim list by hand and then look at the marks, the inventory and the
 * tile.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/log_recorder.h"
#include "support/world_fixture.h"
#include "tasks/item_markers.h"
#include "world/world_state.h"

namespace {

using testsupport::LogRecorder;

class ItemMarkers : public testsupport::WorldTest {};

// One row per marker, so that a single test body covers them all. The marker text is the part of
// the log line that differs between rows, and has looks at the component directly instead of
// trusting the return values.
struct MarkerCase {
    const char* marker;
    std::function<bool(entt::entity)> mark;
    std::function<bool(entt::entity)> unmark;
    std::function<bool(entt::entity)> has;
};

// Marking for an inventory also takes the owner, so a lambda passes entt::null to fit the
// one-argument signature.
const MarkerCase markerCases[] = {
    {"marked for hauling", game::tryMarkItemForHauling, game::tryUnmarkItemForHauling,
     [](entt::entity e) { return registry.all_of<MarkedForHaulingComponent>(e); }},
    {"marked for use", game::tryMarkItemForUse, game::tryUnmarkItemForUse,
     [](entt::entity e) { return registry.all_of<MarkedForUseComponent>(e); }},
    {"marked as inside an inventory", [](entt::entity e) { return game::tryMarkItemAsInsideInventory(e, entt::null); },
     game::tryUnmarkItemAsInsideInventory,
     [](entt::entity e) { return registry.all_of<MarkedAsInsideInventoryComponent>(e); }},
};

// Runs unmark, mark, mark, unmark on a fresh item. Only the second and fourth calls change
// anything, yet each call logs one line, so the expected texts read not, now, already, no longer,
// in that order. For hauling the first line ends in "is not marked for hauling."
TEST_F(ItemMarkers, EachMarkerIsAddedOnceAndRemovedOnce) {
    for (const auto& c : markerCases) {
        SCOPED_TRACE(c.marker);
        const auto item = makeItem(ItemType::ITEM_WOOD, 1, 1);
        const auto prefix = "[ECS] Item " + std::to_string(entt::to_integral(item)) + "(ITEM_WOOD) is ";
        // Created after the item, so that anything logged while making it stays out of the exact
        // comparison below.
        LogRecorder log;
        EXPECT_FALSE(c.unmark(item)) << "never marked";
        EXPECT_TRUE(c.mark(item));
        EXPECT_FALSE(c.mark(item));
        EXPECT_TRUE(c.has(item));
        EXPECT_TRUE(c.unmark(item));
        EXPECT_FALSE(c.has(item));
        EXPECT_EQ(log.texts(), (std::vector<std::string>{prefix + "not " + c.marker + ".", prefix + "now " + c.marker + ".",
                                                         prefix + "already " + c.marker + ".",
                                                         prefix + "no longer " + c.marker + "."}));
    }
}

// The refused second mark must leave the component naming the first worker; a false return alone
// would not show that the owner was kept.
TEST_F(ItemMarkers, AnItemStaysInTheFirstInventoryItWasMarkedFor) {
    const auto item = makeItem(ItemType::ITEM_NONE, 1, 1);
    const auto first = makeWorker(2, 2);
    const auto second = makeWorker(3, 3);
    EXPECT_TRUE(game::tryMarkItemAsInsideInventory(item, first));
    EXPECT_FALSE(game::tryMarkItemAsInsideInventory(item, second));
    EXPECT_EQ(registry.get<MarkedAsInsideInventoryComponent>(item).inventoryEntity, first);
}

// A new worker already has one queue entry, so the current index is valid and only its claim list
// is empty.
TEST_F(ItemMarkers, ReleasingAnEmptyClaimListDoesNothing) {
    const auto owner = makeWorker(2, 2);
    LogRecorder log;
    game::clearAllMarkedItemsForCurrentTask(owner);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ItemMarkers, ReleasingPutsAHeldItemDownOnTheOwnersTile) {
    const auto owner = makeWorker(5, 6);
    const auto held = makeItem(ItemType::ITEM_WOOD, 1, 1);
    const auto claimed = makeItem(ItemType::ITEM_WOOD, 1, 1);
    // The two items differ in their marks: held is inside the inventory, while claimed is marked
    // for hauling and for use but not as carried.
    game::tryMarkItemAsInsideInventory(held, owner);
    game::tryMarkItemForHauling(claimed);
    game::tryMarkItemForUse(claimed);
    auto& items = registry.get<InventoryComponent>(owner).items;
    // The held item is listed twice, so removing just the first match would leave one behind.
    items = {held, claimed, held};
    registry.get<AssignedTaskComponent>(owner).taskQueue.front().itemsClaimedForTask = {held, claimed};

    LogRecorder log;
    game::clearAllMarkedItemsForCurrentTask(owner);

    const auto heldText = "[ECS] Item " + std::to_string(entt::to_integral(held)) + "(ITEM_WOOD) is ";
    const auto claimedText = "[ECS] Item " + std::to_string(entt::to_integral(claimed)) + "(ITEM_WOOD) is ";
    EXPECT_EQ(log.count(heldText + "no longer marked as inside an inventory. Removing it from inventory of entity " +
                        std::to_string(entt::to_integral(owner))),
              1u);
    EXPECT_EQ(log.count(heldText + "no longer marked for hauling."), 0u);
    EXPECT_EQ(log.count(claimedText + "no longer marked for hauling."), 2u) << "the release repeats the line";
    EXPECT_EQ(log.count(claimedText + "no longer marked for use."), 2u);
    // The claimed item stays in the list because it never had the inventory mark.
    EXPECT_EQ(items, std::vector<entt::entity>{claimed}) << "every occurrence of the held item leaves";
    EXPECT_EQ(entitiesOn(5, 6), (std::vector<entt::entity>{owner, held}));
    EXPECT_FALSE((registry.any_of<MarkedForHaulingComponent, MarkedForUseComponent>(claimed)));
    // Releasing drops the marks but does not empty the task's claim list, which still names both
    // items.
    EXPECT_EQ(registry.get<AssignedTaskComponent>(owner).taskQueue.front().itemsClaimedForTask.size(), 2u);
}

TEST_F(ItemMarkers, ReleasingWithAnIndexOutsideTheQueueThrowsBeforeReleasing) {
    const auto owner = makeWorker(2, 2);
    const auto item = makeItem(ItemType::ITEM_WOOD, 1, 1);
    game::tryMarkItemForHauling(item);
    auto& queue = registry.get<AssignedTaskComponent>(owner);
    queue.taskQueue.front().itemsClaimedForTask = {item};
    // The queue has one entry, so index 1 is just past its end. The hauling mark checked
    // afterwards shows that nothing was released before the throw.
    queue.currentTaskIndex = 1;
    EXPECT_THROW(game::clearAllMarkedItemsForCurrentTask(owner), std::out_of_range);
    EXPECT_TRUE(registry.all_of<MarkedForHaulingComponent>(item));
}

}  // namespace
