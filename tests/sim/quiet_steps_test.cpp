/*
 * Plays each fight twice from the same saved world, once step by step and once letting
 * sim::advanceQuietSteps jump ahead, and requires the same step count, narration and final state
 * bits. The parameterized test builds a world, expectSameFights saves it, and play runs one fight
 * and returns what it left. The registry, the combat timers and the clock are globals shared by
 * both runs, so play restores the saved world before it starts a fight and reads the bits before
 * it returns.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "combat/driver.h"
#include "combat/vitals.h"
#include "content/content.h"
#include "core/components.h"
#include "services/time_system.h"
#include "sim/fixed_step.h"
#include "sim/replay.h"
#include "sim/saved_world.h"
#include "sim/simulation.h"
#include "support/simulation_guard.h"
#include "world/world_state.h"

namespace {

// Everything a fight leaves behind that quiet steps advance, as bits: equal means bit-identical.
std::vector<std::uint64_t> accumulatedBits() {
    std::vector<std::uint64_t> bits;
    // Comparing bit patterns is stricter than == on floats: 0.0f and -0.0f differ, and a NaN
    // equals the same NaN.
    const auto add = [&](float value) { bits.push_back(std::bit_cast<std::uint32_t>(value)); };
    // Only values are stored, without the entity or key they belong to, so a changed visiting
    // order can show up as a difference too.
    for (const auto entity : registry.view<CombatantComponent>()) {
        const auto& combatant = registry.get<CombatantComponent>(entity);
        bits.push_back(combatant.isDead);
        for (const auto& [part, lost] : combatant.totalBloodLoss) add(lost);
        for (const auto& [state, seconds] : combatant.stateDuration) add(seconds);
        for (const auto& [state, holds] : combatant.applicableStates) bits.push_back(holds);
        add(combatant.actionTicksStored);
    }
    for (const auto entity : registry.view<EntityStateComponent>()) {
        const auto& state = registry.get<EntityStateComponent>(entity);
        bits.push_back(static_cast<std::uint64_t>(state.workerState));
        add(state.moveTimer);
        add(state.idleActivityTimer);
    }
    for (const auto entity : registry.view<LocationComponent>()) {
        const auto& at = registry.get<LocationComponent>(entity);
        add(at.x);
        add(at.y);
    }
    add(combat::combatUpdateTimer);
    add(combat::bloodLossTimer);
    add(timeSystem.currentElapsedSeconds);
    bits.push_back(timeSystem.currentElapsedTicks);
    // This value is 64 bits wide and is cast whole; passing it through add would narrow it to a
    // float and could hide a small drift.
    bits.push_back(std::bit_cast<std::uint64_t>(timeSystem.totalElapsedSeconds));
    bits.push_back(gameTime.currentDay);
    bits.push_back(gameTime.currentMonth);
    return bits;
}

// steps counts single and skipped steps alike, quietSteps only the skipped ones.
struct Played {
    std::vector<sim::ReplayLine> lines;
    int steps = 0;
    int quietSteps = 0;
    std::vector<std::uint64_t> bits;
};

// One fight from the saved world, stepped one by one or through the quiet steps.
Played play(const sim::SavedWorld& world, std::uint32_t seed, int index, bool quietly, double seconds) {
    world.restore();
    Played played;
    sim::NarrationCapture narration;
    sim::startFight(seed, index, 0, 0);
    const int limit = sim::timeLimitSteps(seconds);
    while (!sim::fightOver(played.steps, seconds)) {
        if (quietly) {
            // The cap keeps a jump from passing the time limit at which the stepped run stops:
            // with a limit of 1200 and 1190 steps played, 10 is passed. A result of 0 falls
            // through to an ordinary step.
            if (const int quiet = sim::advanceQuietSteps(sim::stepSeconds, limit - played.steps); quiet > 0) {
                played.steps += quiet;
                played.quietSteps += quiet;
                continue;
            }
        }
        // Set before the step runs, so that its lines carry its number. Steps count from 1, while
        // played.steps is still 0 during the first.
        narration.setStep(played.steps + 1);
        sim::step(sim::stepSeconds);
        ++played.steps;
    }
    played.lines = narration.lines();
    played.bits = accumulatedBits();
    return played;
}

void expectSameFights(std::uint32_t seed, int fights, double seconds) {
    const sim::SavedWorld world;
    int quiet = 0;
    int all = 0;
    for (int index = 0; index < fights; ++index) {
        SCOPED_TRACE("fight " + std::to_string(index));
        const auto stepped = play(world, seed, index, false, seconds);
        const auto skipped = play(world, seed, index, true, seconds);
        EXPECT_EQ(skipped.steps, stepped.steps);
        EXPECT_EQ(skipped.lines, stepped.lines);
        EXPECT_EQ(skipped.bits, stepped.bits);
        // Summed over all fights, so one busy fight can't fail the ratio alone. Of 900 steps, 301
        // must be quiet; 300 are not enough.
        quiet += skipped.quietSteps;
        all += skipped.steps;
    }
    // Most steps of a fight only let time pass (fewer once a fighter lies dead: its worker is
    // reset each step); the test proves nothing if few were skipped.
    EXPECT_GT(quiet * 3, all) << quiet << " quiet steps of " << all;
}

struct World {
    const char* name;
    nlohmann::json worldData;
    nlohmann::json population;  // null: the configuration's
    std::uint32_t seed;
    int fights;
    double seconds;
};

// Cases are named by their world, not printed byte by byte.
void PrintTo(const World& world, std::ostream* out) { *out << world.name; }

class QuietSteps : public ::testing::TestWithParam<World> {
protected:
    // The log level is global to the process, so it is kept here and put back in TearDown for the
    // tests that follow.
    void SetUp() override {
        level_ = spdlog::get_level();
        spdlog::set_level(spdlog::level::off);
    }
    void TearDown() override { spdlog::set_level(level_); }

    testsupport::SimulationGuard guard_;
    spdlog::level::level_enum level_{};
};

TEST_P(QuietSteps, FightsAreTheFightsSteppedOneByOne) {
    const auto& world = GetParam();
    sim::initSimulation("assets", 0);
    // The assignment replaces the whole object instead of merging, so a key the case leaves out is
    // absent. It must come before generateWorld, which builds the world.
    configJSON["world_data"] = world.worldData;
    if (!world.population.is_null()) configJSON["population"] = world.population;
    sim::generateWorld();
    expectSameFights(world.seed, world.fights, world.seconds);
}

const nlohmann::json openFloor = {{"width", 30}, {"height", 32}};
const nlohmann::json cave = {{"width", 48}, {"height", 48}, {"generator", "caves"}};

// A nullptr population becomes a JSON null and leaves the configuration's in place. The names
// become part of the test names, so they must be unique and hold no spaces. The 20-second case is
// there to reach the cap on quiet steps.
INSTANTIATE_TEST_SUITE_P(
    Worlds, QuietSteps,
    ::testing::Values(World{"OpenFloor", openFloor, nullptr, 19, 6, 600},
                      World{"CutShortByTheTimeLimit", openFloor, nullptr, 7, 3, 20},
                      World{"Cave", cave, nullptr, 2, 3, 600},
                      World{"FourFightersInACave", cave, {{"fighters", 4}, {"bystanders", 1}}, 5, 2, 300}),
    [](const ::testing::TestParamInfo<World>& info) { return std::string(info.param.name); });

}  // namespace
