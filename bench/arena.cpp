// Arena throughput: fights per wall-clock second with one, two and four worker processes,
// the same 64 seeded fights each time on the configured world. Wall-clock time,
// since the fights run in worker processes.
#include <benchmark/benchmark.h>

#include <spdlog/spdlog.h>

#include "arena/fight.h"
#include "arena/workers.h"
#include "sim/saved_world.h"

namespace {

constexpr int fightsPerIteration = 64;

void BM_ArenaFights(benchmark::State& state) {
    spdlog::set_level(spdlog::level::off);
    arena::prepareSimulation("assets", std::nullopt);
    const sim::SavedWorld prepared;
    const arena::FightSettings settings{2024, 0, 0, 600};
    const int workers = static_cast<int>(state.range(0));
    double fights = 0;
    for (auto _ : state) {
        const auto records = arena::runInWorkers(
            fightsPerIteration, workers, [&](int index) {
                prepared.restore();
                return arena::runFight(settings, index);
            },
            [](int) {});
        benchmark::DoNotOptimize(records.data());
        fights += static_cast<double>(records.size());
    }
    state.counters["fights_per_s"] = benchmark::Counter(fights, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ArenaFights)->ArgName("workers")->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
