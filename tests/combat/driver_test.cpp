/*
 * Steps the combat driver by hand, one updateCombatants call per frame, and checks whom the
 * fighters find, how they bleed and what stands in their task queues. Time passes only through the
 * seconds given to each call, so the waiting and the bleeding can be worked out exactly.
 */
#include <gtest/gtest.h>

#include "combat/driver.h"
#include "support/log_recorder.h"
#include "support/world_fixture.h"
#include "tasks/combat_start_listener.h"
#include "world/world_state.h"

namespace {

using game::BodyPart;
using testsupport::LogRecorder;

class CombatDriver : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        task_system::init();  // the task side carries out the driver's assignments
        // The timer is a global that outlives a test; a remainder would bring the next assignment
        // too early.
        combat::combatUpdateTimer = 0;
    }
    void TearDown() override {
        combat::combatUpdateTimer = 0;
        WorldTest::TearDown();
    }
    static CombatantComponent& combatantOf(entt::entity e) { return registry.get<CombatantComponent>(e); }
    static AssignedTaskComponent& queueOf(entt::entity e) { return registry.get<AssignedTaskComponent>(e); }
    static bool hasSeekTask(entt::entity e) { return currentTaskOf(e).taskID == TaskID::SEEK_OUT_COMBAT; }
};

TEST_F(CombatDriver, OpponentsAreFoundStrictlyWithinTenTiles) {
    const struct {
        float x, y;
        bool found;
    } cases[] = {{9.9f, 0, true}, {0, 9.9f, true}, {10, 0, false}, {6, 8, false}, {5.9f, 8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const auto searcher = makeFighter(10, 10);
        const auto other = makeFighter(10 + c.x, 10 + c.y);
        EXPECT_EQ(game::findCombatantinRange(searcher, 10.0f), c.found ? other : entt::entity{entt::null});
        // Both go before the next case, or they would be candidates in it.
        registry.destroy(searcher);
        registry.destroy(other);
    }
}

// Both stand well inside the range, so only their flags can rule them out; the empty result also
// shows that the searcher does not find itself.
TEST_F(CombatDriver, BystandersAndTheDeadAreNeverFound) {
    const auto searcher = makeFighter(10, 10);
    const auto bystander = makeFighter(11, 10);
    const auto dead = makeFighter(12, 10);
    combatantOf(bystander).canAttack = false;
    combatantOf(dead).isDead = true;
    EXPECT_EQ(game::findCombatantinRange(searcher, 10.0f), entt::entity{entt::null});
}

// The two are 5 tiles apart (3 across, 4 down), inside the range. Four one-second frames bring the
// timer to 4, where adding once per fighter would give 8; the fifth frame reaches 5 and releases
// the assignment.
TEST_F(CombatDriver, AnIdleAttackerIsSentEastOfItsOpponentOnceFiveSecondsHaveGathered) {
    const auto first = makeFighter(10, 10);
    const auto second = makeFighter(13, 14);
    for (int frame = 0; frame < 4; ++frame) combat::updateCombatants(1.0f);
    EXPECT_FALSE(hasSeekTask(first) || hasSeekTask(second));
    EXPECT_EQ(combat::combatUpdateTimer, 4.0f) << "the timer counts once per frame while the first attacker waits";

    combat::updateCombatants(1.0f);
    ASSERT_NE(hasSeekTask(first), hasSeekTask(second)) << "exactly one is sent";
    // Which of the two is sent is left open, so the checks follow whichever got the task.
    const auto seeker = hasSeekTask(first) ? first : second;
    const auto target = seeker == first ? second : first;
    const auto& seek = currentTaskOf(seeker);
    EXPECT_EQ(seek.targetEntity, target);
    EXPECT_EQ(seek.targetLocation.x, registry.get<LocationComponent>(target).x + 1);
    EXPECT_EQ(seek.targetLocation.y, registry.get<LocationComponent>(target).y);
    EXPECT_EQ(combatantOf(seeker).listOfTargets, std::vector<entt::entity>{target});
    EXPECT_EQ(stateOf(seeker), WorkerState::MOVING_TO_LOCATION);
    EXPECT_EQ(queueOf(seeker).currentTaskIndex, 1) << "the completed placeholder is skipped";
}

// Two half-second frames at 0.1 per second give a loss of 0.1 and a duration of 1, well below the
// five seconds that assignments wait for.
TEST_F(CombatDriver, EveryLivingCombatantBleedsEveryFrameWhileAssignmentsWait) {
    const auto first = makeFighter(10, 10);
    const auto second = makeFighter(12, 10);
    const auto third = makeFighter(14, 10);
    const auto dead = makeFighter(16, 10);
    combatantOf(dead).isDead = true;
    for (const auto e : {first, second, third, dead}) {
        combatantOf(e).bloodLossRatePerSecond[BodyPart::LEFT_ARM] = 0.1f;
        combatantOf(e).applicableStates[game::CombatantState::BLEEDING] = true;
    }
    combat::updateCombatants(0.5f);
    combat::updateCombatants(0.5f);
    for (const auto e : {first, second, third}) {
        EXPECT_FLOAT_EQ(combatantOf(e).totalBloodLoss[BodyPart::LEFT_ARM], 0.1f);
        EXPECT_FLOAT_EQ(combatantOf(e).stateDuration[game::CombatantState::BLEEDING], 1.0f);
    }
    EXPECT_EQ(combatantOf(dead).totalBloodLoss[BodyPart::LEFT_ARM], 0.0f) << "the dead no longer bleed";
}

// After a single frame the queue holds one completed task, so the pushed one is no longer pending.
TEST_F(CombatDriver, ABystanderHasItsQueueResetEveryFrame) {
    const auto bystander = makeFighter(10, 10);
    combatantOf(bystander).canAttack = false;
    AtomicTaskComponent trophy;
    trophy.taskID = TaskID::CREATE_TROPHY;
    queueOf(bystander).taskQueue.push_back(trophy);
    combat::updateCombatants(0.016f);
    ASSERT_EQ(queueOf(bystander).taskQueue.size(), 1u);
    EXPECT_TRUE(queueOf(bystander).taskQueue[0].isCompleted);
}

TEST_F(CombatDriver, ALoneAttackerReportsNoTarget) {
    const auto alone = makeFighter(10, 10);
    // About 28 tiles away, too far to be a target. The report comes on the first frame, without
    // the five-second wait.
    makeFighter(30, 30);
    LogRecorder log;
    combat::updateCombatants(0.016f);
    EXPECT_EQ(log.count("No target found for combatant " + std::to_string(entt::to_integral(alone))), 1u);
}

}  // namespace
