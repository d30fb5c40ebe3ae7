/*
 * Checks how a worker's task queue advances, is validated, is filled and ends in a reset. The
 * queue, its current index and the worker state must change together, so most tests set up the
 * first two and then compare all three. A new worker's queue already holds one NONE placeholder,
 * which is why a task pushed onto it lands at index 1. The later tests cover fetch claims, needed
 * and consumed items, the task description and the switch to fighting.
 */
#include <gtest/gtest.h>

#include <magic_enum/magic_enum.hpp>

#include "services/events.h"
#include "support/log_recorder.h"
#include "support/world_fixture.h"
#include "tasks/combat_start_listener.h"
#include "tasks/item_markers.h"
#include "tasks/task_queue.h"
#include "world/world_state.h"

namespace {

using testsupport::LogRecorder;

class TaskQueue : public testsupport::WorldTest {
protected:
    // Builds a task with just an id and a location; the other fields keep their defaults.
    static AtomicTaskComponent task(TaskID id, float x = 0, float y = 0) {
        AtomicTaskComponent t;
        t.taskID = id;
        t.targetLocation = {x, y};
        return t;
    }
    static AssignedTaskComponent& queueOf(entt::entity worker) { return registry.get<AssignedTaskComponent>(worker); }
    static std::string id(entt::entity e) { return std::to_string(entt::to_integral(e)); }
};

// A queue is never left empty here: the finished task gives way to a completed NONE entry at index
// 0, so code that reads the current task still finds one.
TEST_F(TaskQueue, FinishingTheOnlyTaskLeavesOneCompletedPlaceholder) {
    const auto worker = makeWorker(1, 1);
    queueOf(worker).taskQueue = {task(TaskID::CREATE_TABLE)};
    registry.get<EntityStateComponent>(worker).workerState = WorkerState::WORKING;
    LogRecorder log;
    task_system::moveOnToNextTaskOrResetQueue(worker);
    EXPECT_EQ(log.count("Entity " + id(worker) + " has completed task CREATE_TABLE. Setting state to IDLE"), 1u);
    ASSERT_EQ(queueOf(worker).taskQueue.size(), 1u);
    EXPECT_EQ(queueOf(worker).taskQueue[0].taskID, TaskID::NONE);
    EXPECT_TRUE(queueOf(worker).taskQueue[0].isCompleted);
    EXPECT_EQ(queueOf(worker).currentTaskIndex, 0);
    EXPECT_EQ(stateOf(worker), WorkerState::IDLE);
}

// A finished task stays in the queue, marked completed, and only the index moves, here from 0 to
// 1. The state goes to MOVING_TO_LOCATION because the next task starts with the walk to its
// target.
TEST_F(TaskQueue, FinishingATaskWithAnotherBehindItMovesOn) {
    const auto worker = makeWorker(1, 1);
    queueOf(worker).taskQueue = {task(TaskID::FETCH_ITEM), task(TaskID::CREATE_TABLE)};
    task_system::moveOnToNextTaskOrResetQueue(worker);
    EXPECT_EQ(queueOf(worker).currentTaskIndex, 1);
    EXPECT_TRUE(queueOf(worker).taskQueue[0].isCompleted);
    EXPECT_FALSE(queueOf(worker).taskQueue[1].isCompleted);
    EXPECT_EQ(stateOf(worker), WorkerState::MOVING_TO_LOCATION);
}

// The placeholder is treated as a dud and goes through the same completion as a real task, so the
// third line has the wording seen when CREATE_TABLE finishes, with NONE as the name.
TEST_F(TaskQueue, ValidatingAFreshQueueDropsThePlaceholder) {
    const auto worker = makeWorker(1, 1);
    LogRecorder log;
    task_system::validateTaskQueue(worker);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "Entity " + id(worker) + " task component has 1 tasks, with current task index of 0",
                               "Entity " + id(worker) + " has a dud task in its queue. Moving on to the next task",
                               "Entity " + id(worker) + " has completed task NONE. Setting state to IDLE"}));
    EXPECT_TRUE(queueOf(worker).taskQueue[0].isCompleted);
}

// The queue is NONE, then SEEK_OUT_COMBAT. Index -3 must first be brought back into range, and the
// placeholder at 0 is then passed over, which leaves index 1.
TEST_F(TaskQueue, ValidatingRepairsANegativeIndexAndSkipsToTheRealTask) {
    const auto worker = makeWorker(1, 1);
    queueOf(worker).taskQueue.push_back(task(TaskID::SEEK_OUT_COMBAT, 4, 4));
    queueOf(worker).currentTaskIndex = -3;
    task_system::validateTaskQueue(worker);
    EXPECT_EQ(queueOf(worker).currentTaskIndex, 1);
    EXPECT_EQ(stateOf(worker), WorkerState::MOVING_TO_LOCATION);
}

// Each one-entry queue must keep its CREATE_TROPHY task. A reset would show up as NONE in its
// place, as it does when the only task is finished.
TEST_F(TaskQueue, ValidatingLeavesAPendingTaskAndAFinishedLastTaskAlone) {
    const auto worker = makeWorker(1, 1);
    auto finished = task(TaskID::CREATE_TROPHY);
    finished.isCompleted = true;
    for (const auto& queue : {std::vector{task(TaskID::CREATE_TROPHY)}, std::vector{finished}}) {
        queueOf(worker).taskQueue = queue;
        // Both rounds use the same worker, so the index is set again along with the queue.
        queueOf(worker).currentTaskIndex = 0;
        task_system::validateTaskQueue(worker);
        EXPECT_EQ(queueOf(worker).taskQueue.size(), 1u);
        EXPECT_EQ(queueOf(worker).taskQueue[0].taskID, TaskID::CREATE_TROPHY);
    }
}

// Adding appends behind the placeholder and leaves the index at 0, so NONE is still the current
// task. The location is printed without padding zeros, as 3 and 4.5.
TEST_F(TaskQueue, AddingAndListingTasksMarksTheCurrentOne) {
    const auto worker = makeWorker(1, 1);
    LogRecorder log;
    task_system::addTaskToTaskQueue(worker, task(TaskID::CREATE_TABLE, 3, 4.5f));
    task_system::printCurrentTaskQueue(worker);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "Entity " + id(worker) + " has been assigned a new task CREATE_TABLE at location 3, 4.5",
                               "Entity " + id(worker) + " has the following tasks in its queue:",
                               "Task: NONE [CURRENT]", "Task: CREATE_TABLE"}));
}

// The fetch task replaces the placeholder instead of following it, so the queue has one entry. Its
// target is the tile of the first item, (7, 3), while both items are marked at once so that no
// other worker can claim them.
TEST_F(TaskQueue, AFetchTaskClaimsItsItemsAndHeadsForTheFirst) {
    const auto worker = makeWorker(1, 1);
    const auto a = makeItem(ItemType::ITEM_WOOD, 7, 3);
    const auto b = makeItem(ItemType::ITEM_WOOD, 9, 9);
    task_system::assignFetchTaskAndStartMoveToLocation(worker, {a, b});
    EXPECT_TRUE(registry.all_of<MarkedForHaulingComponent>(a));
    EXPECT_TRUE(registry.all_of<MarkedForHaulingComponent>(b));
    ASSERT_EQ(queueOf(worker).taskQueue.size(), 1u);
    const auto& fetch = currentTaskOf(worker);
    EXPECT_EQ(fetch.taskID, TaskID::FETCH_ITEM);
    EXPECT_FALSE(fetch.isCompleted);
    EXPECT_EQ(fetch.targetLocation.x, 7);
    EXPECT_EQ(fetch.targetLocation.y, 3);
    EXPECT_EQ(fetch.itemsToFetch, (std::vector<entt::entity>{a, b}));
    EXPECT_EQ(stateOf(worker), WorkerState::MOVING_TO_LOCATION);
}

// Items are claimed in list order, so a is already marked when b turns out to be taken. The queue,
// NONE and CREATE_TROPHY, keeps both entries and the worker stays idle, but the mark on a is not
// taken back.
TEST_F(TaskQueue, AFetchTaskIsAbandonedAtAnItemAlreadyClaimed) {
    const auto worker = makeWorker(1, 1);
    const auto a = makeItem(ItemType::ITEM_WOOD, 7, 3);
    const auto b = makeItem(ItemType::ITEM_WOOD, 9, 9);
    game::tryMarkItemForHauling(b);
    queueOf(worker).taskQueue.push_back(task(TaskID::CREATE_TROPHY));
    LogRecorder log;
    task_system::assignFetchTaskAndStartMoveToLocation(worker, {a, b});
    // find gives the first match, so equality with the last index shows that the error is logged
    // once and that nothing follows it.
    EXPECT_EQ(log.find("Entity " + id(worker) + " has been assigned a fetch task, but item " + id(b) +
                       " is already marked for hauling"),
              static_cast<long>(log.lines().size()) - 1);
    EXPECT_EQ(log.lines().back().level, spdlog::level::err);
    EXPECT_EQ(queueOf(worker).taskQueue.size(), 2u) << "the queue is untouched";
    EXPECT_TRUE(registry.all_of<MarkedForHaulingComponent>(a)) << "earlier claims stay";
    EXPECT_EQ(stateOf(worker), WorkerState::IDLE);
}

// Walks through the whole TaskID enum, so a newly added id is checked too and must pass without
// items unless this expectation is changed. The worker starts with a finished table, which must
// not count as wood.
TEST_F(TaskQueue, OnlyATableNeedsWoodInTheInventory) {
    const auto worker = makeWorker(1, 1);
    const auto table = makeItem(ItemType::ITEM_TABLE, 2, 2);
    registry.get<InventoryComponent>(worker).items = {table};
    // Inside this loop id is the TaskID and hides the fixture's helper of the same name.
    for (const auto id : magic_enum::enum_values<TaskID>()) {
        EXPECT_EQ(task_system::checkPrerequisiteItemsInInventory(worker, id), id != TaskID::CREATE_TABLE)
            << magic_enum::enum_name(id);
    }
    registry.get<InventoryComponent>(worker).items.push_back(makeItem(ItemType::ITEM_WOOD, 2, 2));
    EXPECT_TRUE(task_system::checkPrerequisiteItemsInInventory(worker, TaskID::CREATE_TABLE));
}

// The destroyed item comes first in the list, so skipping it must not stop the wood behind it from
// being consumed. Afterwards the wood is gone from the registry, the inventory and the tile.
TEST_F(TaskQueue, ConsumingDestroysTheItemsAndSkipsVanishedOnes) {
    const auto worker = makeWorker(4, 4);
    const auto wood = makeItem(ItemType::ITEM_WOOD, 4, 4);
    const auto gone = makeItem(ItemType::ITEM_WOOD, 4, 4);
    registry.destroy(gone);
    registry.get<InventoryComponent>(worker).items = {wood};
    // The fractional location 4.7, 4.2 lies within tile (4, 4), where the worker and the wood are.
    auto table = task(TaskID::CREATE_TABLE, 4.7f, 4.2f);
    table.itemsToConsumeFromInventory = {gone, wood};
    LogRecorder log;
    task_system::consumeItemsNeededForTaskFromInventory(worker, table);
    EXPECT_EQ(log.count("-- Entity " + id(worker) + " has consumed item " + id(wood) + " (ITEM_WOOD)"), 1u);
    EXPECT_FALSE(registry.valid(wood));
    EXPECT_TRUE(registry.get<InventoryComponent>(worker).items.empty());
    EXPECT_EQ(entitiesOn(4, 4), std::vector<entt::entity>{worker});
}

TEST_F(TaskQueue, AnAttachedTaskDescriptionNamesWorkerTargetAndCosts) {
    const auto taskEntity = registry.create();
    const auto worker = makeWorker(1, 1);
    const auto target = makeItem(ItemType::ITEM_WOOD, 2, 2);
    // The target comes before the worker. Both are plain entities, so a swap would still compile;
    // the first two checks below would catch it.
    util::attachTaskComponent(taskEntity, target, worker, TaskID::FETCH_ITEM);
    const auto& described = registry.get<TaskComponent>(taskEntity);
    EXPECT_EQ(described.entityToDoTask, worker);
    EXPECT_EQ(described.targetEntity, target);
    EXPECT_EQ(described.taskID, TaskID::FETCH_ITEM);
    EXPECT_EQ(described.priority, 1.0);
    EXPECT_EQ(described.retryRisk, 0.0);
    EXPECT_EQ(described.workTime, 10.0);
    EXPECT_EQ(described.travelTime, -1.0);
}

// The target's waiting CREATE_TABLE task is dropped: the queue shrinks to one completed entry, so
// no unfinished work competes with the fight. Its list of targets then holds just the initiator.
TEST_F(TaskQueue, CombatStartMakesTheTargetFightItsInitiator) {
    // Connects the listener, so it must run before the event is triggered; trigger delivers at
    // once, and the checks can follow without an update.
    task_system::init();
    const auto initiator = makeFighter(1, 1);
    const auto target = makeFighter(2, 1);
    queueOf(target).taskQueue.push_back(task(TaskID::CREATE_TABLE));
    event::dispatcher.trigger(event::TriggerStateChangeEvent{initiator, target, WorkerState::FIGHTING});
    ASSERT_EQ(queueOf(target).taskQueue.size(), 1u);
    EXPECT_TRUE(queueOf(target).taskQueue[0].isCompleted);
    EXPECT_EQ(stateOf(target), WorkerState::FIGHTING);
    EXPECT_EQ(registry.get<CombatantComponent>(target).listOfTargets, std::vector<entt::entity>{initiator});
}

}  // namespace
