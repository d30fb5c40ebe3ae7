/*
 * Checks walking along searched paths: around walls, after a moving target, past a wall raised on
 * the way, and when no route exists. The fixture turns path walking on and builds the search grid
 * from the floor, and wall rebuilds that grid after each change. Most tests give a worker a task,
 * run update through walk, and then compare its state, tile and log lines. The current path is
 * visible as a WalkPath component on the walker.
 */
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "pathfinding/pathfinding_grid.h"
#include "support/log_recorder.h"
#include "support/world_fixture.h"
#include "tasks/combat_start_listener.h"
#include "tasks/path_walking.h"
#include "tasks/worker_update.h"
#include "world/world_state.h"

namespace {

using testsupport::LogRecorder;

// The 40x40 floor with walls drawn in, searched as the cave world searches it.
class PathWalking : public testsupport::WorldTest {
protected:
    // The base fixture comes first, because the search grid is built from the floor it lays.
    void SetUp() override {
        WorldTest::SetUp();
        task_system::init();
        task_system::setPathWalking(true);
        init::initPathfinding();
    }
    // The path walking switch and the search grid are process-wide and the base fixture does not
    // know of them, so they are reset here or they would carry over into other tests.
    void TearDown() override {
        task_system::setPathWalking(false);
        pathfindingMatrix.clear();
        pathfindingMap.reset();
        WorldTest::TearDown();
    }
    // Both corners are included: 5, 0, 5, 8 blocks the nine tiles of column 5 from row 0 to row 8.
    // The grid must be rebuilt afterwards, or searches would still use the old floor.
    static void wall(int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) registry.get<TileComponent>(map[x][y]).isImpassable = true;
        }
        init::initPathfinding();
    }
    static bool isWall(int x, int y) { return registry.get<TileComponent>(map[x][y]).isImpassable; }
    static std::pair<int, int> at(entt::entity e) {
        const auto& lc = registry.get<LocationComponent>(e);
        return {static_cast<int>(lc.x), static_cast<int>(lc.y)};
    }
    // Move ticks until the worker stops walking; every step is one tile, never into a wall.
    static int walk(entt::entity worker, int ticks, const std::function<void(int)>& eachTick = {}) {
        int steps = 0;
        for (int tick = 0; tick < ticks && stateOf(worker) == WorkerState::MOVING_TO_LOCATION; ++tick) {
            const auto before = at(worker);
            task_system::update(0.5f);
            const auto after = at(worker);
            EXPECT_LE(std::abs(after.first - before.first), 1);
            EXPECT_LE(std::abs(after.second - before.second), 1);
            EXPECT_FALSE(isWall(after.first, after.second)) << after.first << "," << after.second;
            if (after != before) ++steps;
            if (eachTick) eachTick(tick);
        }
        return steps;
    }
};

// From (0, 0) the walk goes right to the corner (3, 0) and then on to the goal (3, 3). The result
// lists those six tiles backwards, so the next step, (1, 0), is the last element and can be taken
// off cheaply. The start tile is not listed, and no jump points give no steps.
TEST(ExpandJumpPoints, TurnsAGoalFirstPathIntoSingleTilesNextAtTheBack) {
    const auto steps = task_system::expandJumpPoints({0, 0}, {{3, 3}, {3, 0}});
    const std::vector<fudge::Coord> expected{{3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i], expected[i]) << i;
    }
    EXPECT_TRUE(task_system::expandJumpPoints({4, 4}, {}).empty());
}

// The straight line is 6 steps long. Column 5 is open only from row 9 on, seven rows away from
// both start and goal, so a real route takes at least 14 steps and clears the bound of 13.
TEST_F(PathWalking, AWorkerGoesAroundTheWallTheStraightStepWouldHit) {
    wall(5, 0, 5, 8);  // a gap below row 8
    const auto worker = makeWorker(2, 2);
    give(worker, TaskID::CREATE_TROPHY, 8, 2);
    const int steps = walk(worker, 60);
    EXPECT_EQ(stateOf(worker), WorkerState::WORKING);
    EXPECT_EQ(at(worker), (std::pair{8, 2}));
    EXPECT_GE(steps, 13) << "down to the gap at row 9 and back up";
}

// The task's location, (16, 5), lies beside the quarry, yet the path must follow the quarry entity
// itself. The callback records a goal only when it differs from the last one, so two entries mean
// one new search target after the move at tick 3. By then the chaser cannot have passed the wall,
// whose open end at row 21 is 16 rows away.
TEST_F(PathWalking, AChaseSearchesAgainWhenTheTargetMoves) {
    wall(10, 0, 10, 20);
    const auto chaser = makeFighter(5, 5, "Chaser");
    const auto quarry = makeFighter(15, 5, "Quarry");
    auto& task = give(chaser, TaskID::SEEK_OUT_COMBAT, 16, 5);
    task.targetEntity = quarry;
    std::vector<fudge::Coord> goals;
    walk(chaser, 80, [&](int tick) {
        if (tick == 3) moveTo(quarry, 15, 30);
        if (const auto* path = registry.try_get<task_system::WalkPath>(chaser)) {
            if (goals.empty() || goals.back() != path->goal) {
                goals.push_back(path->goal);
            }
        }
    });
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_EQ(goals[0].second, 5);
    EXPECT_EQ(goals[1].second, 30) << "the path follows the quarry's own tile";
    EXPECT_EQ(stateOf(chaser), WorkerState::WORKING);
    EXPECT_LE(std::abs(at(chaser).first - 15), 1);
    EXPECT_LE(std::abs(at(chaser).second - 30), 1);
}

TEST_F(PathWalking, AWallRaisedOnThePathMakesTheWorkerSearchAgain) {
    const auto worker = makeWorker(2, 2);
    give(worker, TaskID::CREATE_TROPHY, 12, 2);
    // Two ticks start the walk but bring the worker no further than column 4, so the wall at
    // column 6 rises ahead of it. The wall check inside walk would catch a worker that kept to its
    // old path.
    walk(worker, 2);
    wall(6, 0, 6, 5);
    walk(worker, 60);
    EXPECT_EQ(stateOf(worker), WorkerState::WORKING);
    EXPECT_EQ(at(worker), (std::pair{12, 2}));
}

TEST_F(PathWalking, AnUnreachableTargetEndsTheTaskOnceWithALogLine) {
    // The four pieces form a closed ring around the 3 by 3 room that holds the target (20, 20).
    wall(18, 18, 22, 18);
    wall(18, 22, 22, 22);
    wall(18, 19, 18, 21);
    wall(22, 19, 22, 21);
    LogRecorder log;
    const auto worker = makeWorker(2, 2);
    give(worker, TaskID::CREATE_TROPHY, 20, 20);
    walk(worker, 5);
    EXPECT_EQ(stateOf(worker), WorkerState::IDLE);
    EXPECT_EQ(at(worker), (std::pair{2, 2}));
    // More updates after giving up show that the idle worker does not search again and repeat the
    // line, which must be counted exactly once.
    for (int tick = 0; tick < 5; ++tick) task_system::update(0.5f);
    EXPECT_EQ(log.count("Entity " + std::to_string(entt::to_integral(worker)) +
                        " cannot reach (20, 20) from (2, 2): no path; it gives up the task"),
              1u);
    EXPECT_FALSE(registry.all_of<task_system::WalkPath>(worker));
}

// The opponent lies at (10, 5), one tile short of the task's location. On reaching that tile the
// chaser has no step left to take, and this must be told apart from finding no route: the task
// ends in IDLE with one arrival line, and no line says "cannot reach".
TEST_F(PathWalking, WalkingOntoADeadOpponentsTileIsArrivingNotAMissingPath) {
    const auto chaser = makeFighter(5, 5, "Chaser");
    const auto fallen = makeFighter(10, 5, "Fallen");
    registry.get<CombatantComponent>(fallen).isDead = true;
    auto& task = give(chaser, TaskID::SEEK_OUT_COMBAT, 11, 5);
    task.targetEntity = fallen;
    LogRecorder log;
    walk(chaser, 20);
    for (int tick = 0; tick < 5; ++tick) task_system::update(0.5f);
    EXPECT_EQ(stateOf(chaser), WorkerState::IDLE);
    EXPECT_EQ(at(chaser), (std::pair{10, 5})) << "on the dead opponent's tile";
    EXPECT_EQ(log.find("cannot reach"), -1);
    EXPECT_EQ(log.count("Entity " + std::to_string(entt::to_integral(chaser)) +
                        " has arrived at (10, 5); the task there is over"),
              1u);
}

}  // namespace
