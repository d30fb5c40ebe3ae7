/*
 * Plays fight 2 on a freshly generated world, then fights 0 and 1, then fight 2 again, and expects
 * the same narration both times. All fights run in the one global registry, so the saved world is
 * restored before each fight but the first.
 */
#include <gtest/gtest.h>

#include <vector>

#include <spdlog/spdlog.h>

#include "core/components.h"
#include "sim/fixed_step.h"
#include "sim/replay.h"
#include "sim/saved_world.h"
#include "sim/simulation.h"
#include "support/simulation_guard.h"
#include "world/world_state.h"

namespace {

std::vector<sim::ReplayLine> playFight(int index, double timeLimitSeconds) {
    sim::NarrationCapture narration;
    sim::startFight(11, index, 0, 0);
    for (int step = 0; !sim::fightOver(step, timeLimitSeconds); ++step) {
        narration.setStep(step + 1);
        sim::step(sim::stepSeconds);
    }
    return narration.lines();
}

// What a batch of fights relies on: nothing a fight leaves behind reaches the next one.
TEST(SavedWorld, AFightAfterOthersPlaysAsOnTheFreshWorld) {
    testsupport::SimulationGuard guard;
    const auto level = spdlog::get_level();
    spdlog::set_level(spdlog::level::off);
    sim::initSimulation("assets", 0);
    sim::generateWorld();
    // Counted before any fight, as the measure for the restored world below.
    const auto entities = registry.alive();
    const auto tiles = registry.size<TileComponent>();
    const sim::SavedWorld saved;

    const auto fresh = playFight(2, 40);
    // Two empty or very short narrations would match without proving anything.
    ASSERT_GT(fresh.size(), 10u) << "the fight should get going within its time";
    for (const int index : {0, 1}) {
        saved.restore();
        playFight(index, 40);
    }
    saved.restore();
    EXPECT_EQ(registry.alive(), entities);
    EXPECT_EQ(registry.size<TileComponent>(), tiles);
    // Checked between restoring and replaying, while no fight has started and no combatant may
    // remain.
    EXPECT_EQ(registry.size<CombatantComponent>(), 0u);
    EXPECT_EQ(playFight(2, 40), fresh);
    spdlog::set_level(level);
}

}  // namespace
