#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/driver.h"
#include "content/content.h"
#include "core/components.h"
#include "sim/simulation.h"
#include "support/log_recorder.h"
#include "support/message_log_guard.h"
#include "support/simulation_guard.h"
#include "ui/message_log.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace {

using testsupport::LogRecorder;

constexpr float frame = 1.0f / 60.0f;
constexpr float timeLimitSeconds = 1800;

struct FightRecord {
    std::vector<std::string> messageLog;
    entt::entity dead = entt::null;
    entt::entity survivor = entt::null;
    float seconds = 0;
};

bool hasDied(entt::entity e) { return registry.get<CombatantComponent>(e).isDead; }

// From start-up to the first death, then a few seconds more for the survivor to notice.
FightRecord fightToTheDeath(std::uint32_t seed) {
    sim::initSimulation("assets", seed);
    // Assigning a new list drops the entries of an earlier fight in the same process, which would
    // otherwise count as part of this one.
    gui::textLog = {util::processText(gui::output)};
    gui::connectMessageLog();
    sim::generateWorld();
    game::init();
    game::isPaused = false;
    FightRecord record;
    while (record.seconds < timeLimitSeconds && !hasDied(game::combatant1) && !hasDied(game::combatant2)) {
        sim::step(frame);
        record.seconds += frame;
    }
    // This extra time is not added to record.seconds, which stays the time to the first death or
    // to the limit.
    sim::run(10, frame);
    // If time ran out with both alive, this names combatant2 as dead, so a caller has to check
    // hasDied(fight.dead) first. If both died, combatant1 is taken as the dead one and the
    // survivor is dead too.
    record.dead = hasDied(game::combatant1) ? game::combatant1 : game::combatant2;
    record.survivor = record.dead == game::combatant1 ? game::combatant2 : game::combatant1;
    for (const auto& entry : gui::textLog) record.messageLog.push_back(entry.text);
    return record;
}

class HeadlessFight : public ::testing::Test {
protected:
    testsupport::SimulationGuard guard;
    testsupport::MessageLogGuard messageLog;
    static std::string id(entt::entity e) { return std::to_string(entt::to_integral(e)); }
};

TEST_F(HeadlessFight, TwoFightersWalkUpFightAndOneBleedsToDeath) {
    // Created before the fight, so that it is there to record from start-up on.
    LogRecorder log;
    const auto fight = fightToTheDeath(1337);
    ASSERT_TRUE(hasDied(fight.dead)) << "no death within " << timeLimitSeconds << " s";
    EXPECT_FALSE(hasDied(fight.survivor));

    // Each search starts from the position of the previous hit, so the strict comparisons below
    // prove the order of events, not just that each was logged at some point.
    const auto assigned = log.find("Assigned task to bear entity");
    const auto arrived = log.find("has arrived at location", assigned);
    const auto started = log.find("is now starting combat at location", arrived);
    const auto targetFights = log.find("has triggered a state change event. New state: FIGHTING", started);
    const auto firstTurn = log.find("has decided to do", targetFights);
    const auto wound = log.find("Wound applied to body part", firstTurn);
    const auto survivorIdle = log.find("Entity " + id(fight.survivor) + " has no valid opponents to fight", wound);
    EXPECT_GE(assigned, 0);
    EXPECT_GT(arrived, assigned);
    EXPECT_GT(started, arrived);
    EXPECT_GT(targetFights, started);
    EXPECT_GT(firstTurn, targetFights);
    EXPECT_GT(wound, firstTurn);
    EXPECT_GT(survivorIdle, wound);

    const auto& deadName = registry.get<InfoComponent>(fight.dead).name;
    // Matches a whole entry, so the line must hold the name and this sentence and nothing else.
    const auto deathLine = std::find(fight.messageLog.begin(), fight.messageLog.end(),
                                     deadName + " has died from blood loss.");
    EXPECT_NE(deathLine, fight.messageLog.end());
    EXPECT_GT(fight.messageLog.size(), 10u) << "the exchanges are narrated";
    EXPECT_EQ(registry.get<EntityStateComponent>(fight.survivor).workerState, WorkerState::IDLE);
    EXPECT_EQ(registry.get<EntityStateComponent>(game::debugJanice).workerState, WorkerState::IDLE);
}

TEST_F(HeadlessFight, TheSameSeedNarratesTheSameFight) {
    const auto first = fightToTheDeath(99);
    const auto second = fightToTheDeath(99);
    EXPECT_EQ(first.messageLog, second.messageLog);
    // The seconds are the same frame added up once per step, so equal floats mean the same number
    // of steps.
    EXPECT_EQ(first.seconds, second.seconds);
    const auto other = fightToTheDeath(100);
    // Shows that the seed matters at all; without this, a fight that ignored its seed would pass.
    EXPECT_NE(first.messageLog, other.messageLog);
}

}  // namespace
