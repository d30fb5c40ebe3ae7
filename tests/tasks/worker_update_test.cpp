/*
 * Places workers and fighters by hand in the shared registry, runs task_system::update for a
 * chosen number of seconds and checks what that does to them. A test gives an entity a task or a
 * target list, often forces its workerState to enter the cycle midway, then reads back positions,
 * inventories, tile contents and log lines. The cases go from walking through fetching and
 * building to fighting, with the ways back to IDLE. Setup prepares the world first and the task
 * system second.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "content/content.h"
#include "services/events.h"
#include "support/log_recorder.h"
#include "support/world_fixture.h"
#include "tasks/combat_start_listener.h"
#include "tasks/item_markers.h"
#include "tasks/task_queue.h"
#include "tasks/worker_update.h"
#include "world/world_state.h"

namespace {

using testsupport::LogRecorder;

class WorkerUpdate : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        task_system::init();
    }

    static Vector2 at(entt::entity e) {
        const auto& lc = registry.get<LocationComponent>(e);
        return {lc.x, lc.y};
    }
    static std::string id(entt::entity e) { return std::to_string(entt::to_integral(e)); }
    // Returns a reference into the component, so a test can assign a whole target list through it.
    // The entity must hold a CombatantComponent.
    static std::vector<entt::entity>& targetsOf(entt::entity fighter) {
        return registry.get<CombatantComponent>(fighter).listOfTargets;
    }
};

TEST_F(WorkerUpdate, AWorkerWalksOneTilePerMoveTickAndThenStartsWork) {
    const auto worker = makeWorker(3, 3);
    give(worker, TaskID::CREATE_TROPHY, 5, 4, WorkerState::IDLE);
    // This update turns IDLE into MOVING_TO_LOCATION. After 0.1 + 0.3 = 0.4 seconds the worker has
    // not stepped; after 0.6 it has.
    task_system::update(0.1f);
    EXPECT_EQ(stateOf(worker), WorkerState::MOVING_TO_LOCATION);
    task_system::update(0.3f);
    EXPECT_EQ(at(worker).x, 3) << "the move timer is not yet due";
    task_system::update(0.2f);
    EXPECT_EQ(at(worker).x, 4);
    EXPECT_EQ(at(worker).y, 4) << "both coordinates differ: a diagonal step";
    EXPECT_EQ(entitiesOn(4, 4), std::vector<entt::entity>{worker});
    EXPECT_TRUE(entitiesOn(3, 3).empty());
    task_system::update(0.5f);
    EXPECT_EQ(at(worker).x, 5);
    EXPECT_EQ(at(worker).y, 4);
    EXPECT_EQ(stateOf(worker), WorkerState::MOVING_TO_LOCATION);
    // Stepping onto the target tile does not end the walk: the state is still MOVING_TO_LOCATION,
    // and it takes a further update to notice the arrival.
    task_system::update(0.5f);
    EXPECT_EQ(stateOf(worker), WorkerState::WORKING);
}

TEST_F(WorkerUpdate, APositionInsideTheTargetTileCountsAsArrived) {
    // x 2.9 lies in tile 2, so arrival has to compare tiles, not exact coordinates. The worker is
    // not snapped to the tile's corner either.
    const auto worker = makeWorker(2.9f, 0);
    give(worker, TaskID::CREATE_TROPHY, 2, 0, WorkerState::MOVING_TO_LOCATION);
    task_system::update(0.5f);
    EXPECT_EQ(stateOf(worker), WorkerState::WORKING);
    EXPECT_EQ(at(worker).x, 2.9f);
}

TEST_F(WorkerUpdate, AWorkerWaitingForItsMoveTickDoesNotHoldUpOthers) {
    const auto first = makeWorker(1, 1);
    const auto second = makeWorker(10, 10);
    give(first, TaskID::CREATE_TROPHY, 8, 1, WorkerState::MOVING_TO_LOCATION);
    give(second, TaskID::CREATE_TROPHY, 12, 10, WorkerState::MOVING_TO_LOCATION);
    // Both timers reach 0.45 + 0.1 = 0.55. That pays for the second worker's step but is far below
    // the first one's tick length of 5.
    registry.get<EntityStateComponent>(second).moveTimer = 0.45f;
    registry.get<EntityStateComponent>(first).moveTimer = 0.45f;
    registry.get<EntityStateComponent>(first).moveTickLength = 5;
    task_system::update(0.1f);
    EXPECT_EQ(at(first).x, 1);
    EXPECT_EQ(at(second).x, 11);
}

TEST_F(WorkerUpdate, FetchingPicksUpEveryItemOnTheTileThenWalksToTheNext) {
    const auto worker = makeWorker(5, 5);
    const auto a = makeItem(ItemType::ITEM_WOOD, 5, 5);
    const auto b = makeItem(ItemType::ITEM_WOOD, 5, 5);
    const auto c = makeItem(ItemType::ITEM_TABLE, 8, 9);
    // c lies on another tile and stands between a and b in the list, so the pickup has to pass
    // over it and still find b.
    task_system::assignFetchTaskAndStartMoveToLocation(worker, {a, c, b});
    // The assignment starts a walk although the worker is already there; forcing WORKING lets a
    // single update do the pickup.
    registry.get<EntityStateComponent>(worker).workerState = WorkerState::WORKING;
    LogRecorder log;
    task_system::update(0.016f);
    EXPECT_EQ(registry.get<InventoryComponent>(worker).items, (std::vector<entt::entity>{a, b}));
    EXPECT_EQ(entitiesOn(5, 5), std::vector<entt::entity>{worker});
    for (const auto item : {a, b}) {
        EXPECT_FALSE(registry.all_of<MarkedForHaulingComponent>(item));
        EXPECT_TRUE(registry.all_of<MarkedForUseComponent>(item));
        EXPECT_EQ(registry.get<MarkedAsInsideInventoryComponent>(item).inventoryEntity, worker);
    }
    // find gives -1 when no line matches, so 0 or more means it was logged. The counts show the
    // list shrinking one item at a time.
    EXPECT_GE(log.find("has 2 items left to fetch (previous count: 3)"), 0);
    EXPECT_GE(log.find("has 1 items left to fetch (previous count: 2)"), 0);
    EXPECT_GE(log.find("Entity " + id(worker) + " is now continuing to fetch ITEM_TABLE at location 8, 9"), 0);
    EXPECT_EQ(currentTaskOf(worker).itemsToFetch, std::vector<entt::entity>{c});
    EXPECT_EQ(stateOf(worker), WorkerState::MOVING_TO_LOCATION);
    EXPECT_EQ(currentTaskOf(worker).targetLocation.x, 8);
    EXPECT_EQ(currentTaskOf(worker).targetLocation.y, 9);
}

TEST_F(WorkerUpdate, AnItemMovedAwayIsFetchedWhereItNowLies) {
    const auto worker = makeWorker(6, 6);
    const auto item = makeItem(ItemType::ITEM_WOOD, 6, 6);
    task_system::assignFetchTaskAndStartMoveToLocation(worker, {item});
    // The task still points at (6, 6), where the item lay when it was assigned. The update has to
    // look up the item's present tile and retarget the walk, keeping the item on the list.
    moveTo(item, 3, 2);
    registry.get<EntityStateComponent>(worker).workerState = WorkerState::WORKING;
    task_system::update(0.016f);
    EXPECT_TRUE(registry.get<InventoryComponent>(worker).items.empty());
    EXPECT_EQ(currentTaskOf(worker).itemsToFetch, std::vector<entt::entity>{item});
    EXPECT_EQ(currentTaskOf(worker).targetLocation.x, 3);
    EXPECT_EQ(currentTaskOf(worker).targetLocation.y, 2);
    EXPECT_EQ(stateOf(worker), WorkerState::MOVING_TO_LOCATION);
}

TEST_F(WorkerUpdate, FetchingTheLastItemFinishesTheTask) {
    const auto worker = makeWorker(6, 6);
    const auto item = makeItem(ItemType::ITEM_WOOD, 6, 6);
    task_system::assignFetchTaskAndStartMoveToLocation(worker, {item});
    registry.get<EntityStateComponent>(worker).workerState = WorkerState::WORKING;
    task_system::update(0.016f);
    EXPECT_EQ(registry.get<InventoryComponent>(worker).items, std::vector<entt::entity>{item});
    EXPECT_EQ(currentTaskOf(worker).taskID, TaskID::NONE);
    EXPECT_EQ(stateOf(worker), WorkerState::IDLE);
}

TEST_F(WorkerUpdate, ATableIsBuiltFromTheWoodItWasGiven) {
    const auto worker = makeWorker(4, 4);
    const auto wood = makeItem(ItemType::ITEM_WOOD, 9, 9);
    registry.get<InventoryComponent>(worker).items = {wood};
    game::tryMarkItemAsInsideInventory(wood, worker);
    auto& task = give(worker, TaskID::CREATE_TABLE, 4, 4, WorkerState::WORKING);
    // The wood is both consumed and claimed, so ending the task has to cope with a claimed entity
    // that building has already destroyed.
    task.itemsToConsumeFromInventory = {wood};
    task.itemsClaimedForTask = {wood};
    task_system::update(0.016f);
    EXPECT_FALSE(registry.valid(wood));
    // Asserted first because the next line indexes the list. The worker was there before, so the
    // table is entry 1.
    ASSERT_EQ(entitiesOn(4, 4).size(), 2u);
    const auto table = entitiesOn(4, 4)[1];
    const auto& info = registry.get<InfoComponent>(table);
    EXPECT_EQ(info.id, "table");
    EXPECT_EQ(info.name, "table");
    EXPECT_EQ(info.itemType, ItemType::ITEM_TABLE);
    EXPECT_EQ(registry.get<SpriteComponentASCII>(table).spriteNumber, 225);
    EXPECT_EQ(stateOf(worker), WorkerState::IDLE);
}

TEST_F(WorkerUpdate, ATableIsOnlyBuiltOnItsTile) {
    const auto worker = makeWorker(4, 4);
    give(worker, TaskID::CREATE_TABLE, 6, 4, WorkerState::WORKING);
    task_system::update(0.016f);
    EXPECT_EQ(entitiesOn(6, 4).size(), 0u);
    EXPECT_EQ(stateOf(worker), WorkerState::MOVING_TO_LOCATION);
}

TEST_F(WorkerUpdate, ATrophyIsBuiltWhereverTheWorkerStands) {
    const auto worker = makeWorker(4, 4);
    const auto claimed = makeItem(ItemType::ITEM_WOOD, 12, 12);
    game::tryMarkItemAsInsideInventory(claimed, worker);
    registry.get<InventoryComponent>(worker).items = {claimed};
    // Unlike the wood in the table test, this item is claimed but not listed for consumption, so
    // it survives the build.
    give(worker, TaskID::CREATE_TROPHY, 7, 8, WorkerState::WORKING).itemsClaimedForTask = {claimed};
    LogRecorder log;
    task_system::update(0.016f);
    ASSERT_EQ(entitiesOn(7, 8).size(), 1u);
    const auto trophy = entitiesOn(7, 8)[0];
    EXPECT_EQ(registry.get<InfoComponent>(trophy).desc, "trophy");
    EXPECT_EQ(registry.get<SpriteComponentASCII>(trophy).spriteNumber, 244);
    EXPECT_GE(log.find("Entity " + id(worker) + " has created a trophy at location 7, 8."), 0);
    EXPECT_TRUE(registry.get<InventoryComponent>(worker).items.empty()) << "the claimed item is handed back";
    // The wood is put down on the worker's tile, not at (12, 12) where it was made nor beside the
    // trophy.
    EXPECT_EQ(entitiesOn(4, 4), (std::vector<entt::entity>{worker, claimed}));
}

TEST_F(WorkerUpdate, ArrivingForCombatStartsTheFightOnBothSides) {
    const auto opponent = makeFighter(10, 10);
    const auto seeker = makeFighter(11, 10);
    // The seeker already stands next to its target. The opponent was given no task or target, so
    // its new state and target list come from the seeker's arrival.
    give(seeker, TaskID::SEEK_OUT_COMBAT, 11, 10, WorkerState::WORKING).targetEntity = opponent;
    task_system::update(0.016f);
    EXPECT_EQ(stateOf(seeker), WorkerState::FIGHTING);
    EXPECT_EQ(stateOf(opponent), WorkerState::FIGHTING);
    EXPECT_EQ(targetsOf(opponent), std::vector<entt::entity>{seeker});
    EXPECT_EQ(currentTaskOf(seeker).taskID, TaskID::NONE) << "the seek task was the last: the queue is reset";
}

TEST_F(WorkerUpdate, AFighterWithOnlyDeadOrVanishedTargetsGoesIdle) {
    const auto fighter = makeFighter(3, 3);
    const auto dead = makeFighter(4, 3);
    const auto vanished = makeFighter(9, 9);
    registry.get<CombatantComponent>(dead).isDead = true;
    registry.destroy(vanished);
    // dead is listed twice and both entries count, hence four log lines. The handle of the
    // destroyed entity is stale and fails registry.valid, so it must be dropped before its
    // components are read.
    targetsOf(fighter) = {dead, entt::null, vanished, dead};
    registry.get<EntityStateComponent>(fighter).workerState = WorkerState::FIGHTING;
    LogRecorder log;
    // 2 seconds would pay for a turn, as the next test shows, so no turn is taken for want of an
    // opponent, not of time.
    task_system::update(2.0f);
    EXPECT_EQ(log.count("Entity " + id(fighter) + " has a null/invalid target in its list of targets. Removing."), 4u);
    EXPECT_GE(log.find("Entity " + id(fighter) + " has no valid opponents to fight. Setting state to IDLE"), 0);
    EXPECT_EQ(log.find("decided to do"), -1) << "no turn is taken without an opponent";
    EXPECT_TRUE(targetsOf(fighter).empty());
    EXPECT_EQ(stateOf(fighter), WorkerState::IDLE);
}

TEST_F(WorkerUpdate, AFighterChasesItsNearestTargetOnceItsTurnComes) {
    const auto fighter = makeFighter(3, 3);
    const auto far = makeFighter(20, 20);
    const auto near = makeFighter(10, 10);
    targetsOf(fighter) = {far, near};
    registry.get<EntityStateComponent>(fighter).workerState = WorkerState::FIGHTING;
    // 1.0 + 0.9 = 1.9 stored ticks are too few; the last 0.1 makes 2.0, which the turn spends in
    // full.
    task_system::update(1.0f);
    task_system::update(0.9f);
    EXPECT_EQ(stateOf(fighter), WorkerState::FIGHTING) << "1.9 ticks do not pay for a turn";
    task_system::update(0.1f);
    EXPECT_EQ(registry.get<CombatantComponent>(fighter).actionTicksStored, 0.0f);
    const auto& seek = currentTaskOf(fighter);
    EXPECT_EQ(seek.taskID, TaskID::SEEK_OUT_COMBAT);
    EXPECT_EQ(seek.targetEntity, near);
    // near is listed second but is 7 tiles off on each axis against 17. The seek aims at the tile
    // east of it, x 10 + 1, not at its own tile.
    EXPECT_EQ(seek.targetLocation.x, 11);
    EXPECT_EQ(seek.targetLocation.y, 10);
    EXPECT_EQ(targetsOf(fighter), (std::vector<entt::entity>{far, near})) << "the chased target is not listed twice";
    EXPECT_EQ(stateOf(fighter), WorkerState::MOVING_TO_LOCATION);
}

TEST_F(WorkerUpdate, TwoFightersChasingEachOtherMeetInsteadOfPassing) {
    const auto west = makeFighter(3, 10);
    const auto east = makeFighter(12, 11);
    targetsOf(west) = {east};
    targetsOf(east) = {west};
    for (const auto fighter : {west, east}) registry.get<EntityStateComponent>(fighter).workerState = WorkerState::FIGHTING;
    const auto adjacent = [&] {
        return std::abs(at(west).x - at(east).x) <= 1 && std::abs(at(west).y - at(east).y) <= 1;
    };
    float seconds = 0;
    // Adjacency alone must not end the loop, since fighters walking past each other are adjacent
    // for a moment too. Both must also be in FIGHTING, which they are at the start, but 9 tiles
    // apart. The limit of 30 simulated seconds stops the loop if they never meet.
    while (seconds < 30 && !(adjacent() && stateOf(west) == WorkerState::FIGHTING &&
                             stateOf(east) == WorkerState::FIGHTING)) {
        task_system::update(0.1f);
        seconds += 0.1f;
    }
    EXPECT_LT(seconds, 30) << "west at " << at(west).x << ", east at " << at(east).x;
    EXPECT_GE(std::min(at(west).x, at(east).x), 3);
    // A chaser aims one tile east of its target, so x may reach 12 + 1 = 13.
    EXPECT_LE(std::max(at(west).x, at(east).x), 13) << "they meet between their starting tiles";
    EXPECT_EQ(targetsOf(west), std::vector<entt::entity>{east});
    EXPECT_EQ(targetsOf(east), std::vector<entt::entity>{west});
}

TEST_F(WorkerUpdate, AFighterThatHasDiedStopsWhereItIs) {
    const auto fighter = makeFighter(3, 3);
    const auto opponent = makeFighter(10, 10);
    give(fighter, TaskID::SEEK_OUT_COMBAT, 11, 10, WorkerState::MOVING_TO_LOCATION).targetEntity = opponent;
    registry.get<CombatantComponent>(fighter).isDead = true;
    // The same 0.5 seconds carries a living worker one tile in the first test, so the unchanged x
    // shows that isDead stops the walk.
    task_system::update(0.5f);
    EXPECT_EQ(at(fighter).x, 3);
    EXPECT_EQ(stateOf(fighter), WorkerState::IDLE);
}

}  // namespace
