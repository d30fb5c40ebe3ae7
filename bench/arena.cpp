// Arena throughput: fights per wall-clock second with one and with two worker processes,
// the same sixteen seeded fights each time on the configured world. Wall-clock time,
// since the fights run in child processes.
#include <benchmark/benchmark.h>

#include <spdlog/spdlog.h>

#include "arena/fight.h"
#include "arena/workers.h"

namespace {

constexpr int fightsPerIteration = 16;

void BM_ArenaFights(benchmark::State& state) {
    spdlog::set_level(spdlog::level::off);
    arena::prepareSimulation("assets", std::nullopt);
    const arena::FightSettings settings{2024, 0, 0, 600};
    const int workers = static_cast<int>(state.range(0));
    double fights = 0;
    for (auto _ : state) {
        const auto records = arena::runInWorkers(
            fightsPerIteration, workers, [&settings](int index) { return arena::runFight(settings, index); },
            [](int) {});
        benchmark::DoNotOptimize(records.data());
        fights += static_cast<double>(records.size());
    }
    state.counters["fights_per_s"] = benchmark::Counter(fights, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ArenaFights)->ArgName("workers")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
