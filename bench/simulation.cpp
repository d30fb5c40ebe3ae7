// Simulated game seconds per wall-clock second of the headless update: the starting
// population fighting from start-up, and 200 fighters spread over a 200x200 world.
// Diagnostics are filtered at info level: the simulation is measured, not the console.
#include <benchmark/benchmark.h>

#include <spdlog/spdlog.h>

#include "combat/driver.h"
#include "core/components.h"
#include "services/random.h"
#include "sim/simulation.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace {

constexpr float frame = 1.0f / 60.0f;

void placeFighters(int count) {
    for (int i = 0; i < count; ++i) {
        const int x = rng::uniformInt(0, worldWidth - 1);
        const int y = rng::uniformInt(0, worldHeight - 1);
        const auto fighter = registry.create();
        registry.emplace<CombatantComponent>(fighter);
        registry.emplace<InfoComponent>(fighter, "fighter", "Fighter " + std::to_string(i), "");
        registry.emplace<AnimationQueueComponent>(fighter);
        registry.emplace<LocationComponent>(fighter);
        registry.patch<LocationComponent>(fighter, [&](LocationComponent& lc) {
            lc.x = static_cast<float>(x);
            lc.y = static_cast<float>(y);
        });
        registry.emplace<InventoryComponent>(fighter);
        registry.emplace<AssignedTaskComponent>(fighter);
        registry.emplace<HPComponent>(fighter);
        registry.emplace<EntityStateComponent>(fighter);
    }
}

// Each iteration simulates `seconds` of game time from a fresh start-up.
void runScenario(benchmark::State& state, float seconds, void (*populate)()) {
    spdlog::set_level(spdlog::level::info);
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sim::initSimulation("assets", 1337);
        populate();
        game::isPaused = false;
        state.ResumeTiming();
        sim::run(seconds, frame);
        simulated += seconds;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}

void BM_StartingPopulation(benchmark::State& state) {
    runScenario(state, 300, [] {
        sim::generateWorld();
        game::init();
    });
}

void BM_TwoHundredFighters(benchmark::State& state) {
    runScenario(state, 60, [] {
        sim::makeFloorMap(200, 200);
        placeFighters(200);
    });
}

}  // namespace

BENCHMARK(BM_StartingPopulation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoHundredFighters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
