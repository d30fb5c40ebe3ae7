// What the fight record says of the fight after its first death, and of the wounds each action
// dealt, against the game itself: stepped on after the record is made, the world kills the winner
// in the very frame the record names.
#include <gtest/gtest.h>

#include <string>

#include <spdlog/spdlog.h>

#include "arena/fight/fight.h"
#include "content/content.h"
#include "core/components.h"
#include "sim/saved_world.h"
#include "sim/simulation.h"
#include "support/simulation_guard.h"
#include "world/world_state.h"

namespace {

class WinnerFate : public ::testing::Test {
protected:
    void SetUp() override {
        level_ = spdlog::get_level();
        spdlog::set_level(spdlog::level::off);
    }
    void TearDown() override {
        init::clearContentTables();
        init::setAssetsDirectory("assets");
        spdlog::set_level(level_);
    }

private:
    spdlog::level::level_enum level_{};
    testsupport::SimulationGuard guard_;
};

bool isDead(entt::entity fighter) { return registry.get<CombatantComponent>(fighter).isDead; }

// Frames the whole world takes, stepped on from where the fight ended, until the winner dies; 0
// when it lives to the time limit.
int framesTheGameTakes(const arena::FightRecord& record, int limit) {
    const entt::entity winner = record.outcome == arena::Outcome::SIDE_A_WINS ? game::combatant1 : game::combatant2;
    for (int frame = record.frames + 1; frame <= limit; ++frame) {
        sim::step(sim::stepSeconds);
        if (isDead(winner)) return frame - record.frames;
    }
    return 0;
}

TEST_F(WinnerFate, TheWinnerBleedsOutInTheFrameTheGameKillsItAndEveryWoundHasItsAction) {
    arena::prepareSimulation("assets", arena::WorldSize{30, 32});
    const sim::SavedWorld prepared;
    arena::RunConfiguration run;
    run.seed = 5;
    run.timeLimitSeconds = 200;
    const int limit = arena::timeLimitFrames(run.timeLimitSeconds);
    int bledOut = 0;
    int lived = 0;
    for (int index = 0; index < 16; ++index) {
        SCOPED_TRACE("fight " + std::to_string(index));
        prepared.restore();
        const arena::FightRecord record = arena::runFight(run, index);
        int dealt = 0;
        for (const auto& [action, wounds] : record.woundsByAction) dealt += wounds;
        EXPECT_EQ(dealt, arena::totalWounds(record));
        if (record.outcome == arena::Outcome::DRAW) {
            EXPECT_EQ(record.winnerDeathFrames, 0);
            continue;
        }
        EXPECT_EQ(record.winnerDeathFrames, framesTheGameTakes(record, limit));
        ++(record.winnerDeathFrames > 0 ? bledOut : lived);
    }
    EXPECT_GT(bledOut, 0) << "no winner bled out: the fights test nothing";
    EXPECT_GT(lived, 0) << "every winner bled out: the time limit's cut is not tested";
}

}  // namespace
