// Arena throughput: fights per wall-clock second with one, two, four, eight and fourteen
// worker processes (capped at the cores), the same 4096 seeded fights each time on the
// configured world, and each speed-up as a share of the ideal (the worker count). Wall-clock
// time, since the fights run in worker processes; the workers' start-up and the parent's
// collection of the records are inside it. The runs alternate between the worker counts, so
// each speed-up is the median of ratios measured side by side in time: a shared virtual
// machine's speed drifts by more than the effect measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include <spdlog/spdlog.h>

#include "arena/fight/fight.h"
#include "arena/transport/workers.h"
#include "sim/saved_world.h"

namespace {

// Enough fights that fourteen workers each run a few hundred.
constexpr int fightsPerRun = 4096;
constexpr int workerCounts[] = {1, 2, 4, 8, 14};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ArenaFights(benchmark::State& state) {
    spdlog::set_level(spdlog::level::off);
    arena::prepareSimulation("assets", {});
    const sim::SavedWorld prepared;
    arena::RunConfiguration run;
    run.seed = 2024;
    const arena::FightFunction fight = [&](int index) {
        prepared.restore();
        return arena::runFight(run, index);
    };
    std::map<int, std::vector<double>> seconds;
    for (auto _ : state) {
        for (const int workers : workerCounts) {
            const auto start = std::chrono::steady_clock::now();
            arena::FightLedger ledger({0, fightsPerRun});
            long long frames = 0;
            arena::runInWorkers(ledger, workers, fight,
                                [&frames](int, const std::string& line) { frames += arena::parseRecord(line).frames; });
            benchmark::DoNotOptimize(frames);
            seconds[workers].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    for (const int workers : workerCounts) {
        std::vector<double> speedUps;
        for (std::size_t i = 0; i < seconds[1].size(); ++i) speedUps.push_back(seconds[1][i] / seconds[workers][i]);
        const auto name = std::to_string(workers) + "_workers";
        state.counters[name + "_fights_per_s"] = fightsPerRun / median(seconds[workers]);
        if (workers > 1) state.counters[name + "_speedup"] = median(speedUps);
        if (workers > 1) state.counters[name + "_of_ideal"] = median(speedUps) / std::min(workers, arena::coreCount());
    }
}

BENCHMARK(BM_ArenaFights)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
