// One pass of each automaton on 256x256 and 1024x1024 grids, in cells per second, set
// against a plain copy of the same field in the same run: a pass copies its field twice
// and sweeps it once, so the copy is the memory-bandwidth floor and "pass/copy" says how
// far above it a pass runs. Both are timed in this thread's CPU time, which holds up
// better than wall time on a shared machine.
#include <benchmark/benchmark.h>

#include <ctime>

#include "environment/cellular_automata.h"

namespace {

using Field = std::vector<std::vector<float>>;

// Values that keep every open cell trading with its neighbours (above the cut-offs) for
// the whole run; every 16th column is a wall with a doorway, as in a building.
void prepareGrids(int size) {
    ca_sim::init(size, size);
    for (int x = 0; x < size; ++x) {
        for (int y = 0; y < size; ++y) {
            ca_sim::heat[x][y] = 0.5f + static_cast<float>((x * 7 + y * 13) % 29) * 0.1f;
            ca_sim::pressure[x][y] = 1.0f + static_cast<float>((x * 3 + y * 5) % 17);
            ca_sim::smoke[x][y] = 1e6f + static_cast<float>((x * 11 + y * 3) % 31) * 100.0f;
            const bool wall = x % 16 == 15 && y % 32 > 3;
            ca_sim::setBlockStatus(x, y, wall ? 1 : 0);
            ca_sim::setWaterBlockStatus(x, y, wall ? 1 : 0);
        }
    }
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double copySeconds(const Field& from, Field& to, benchmark::IterationCount times) {
    const double start = threadSeconds();
    for (benchmark::IterationCount i = 0; i < times; ++i) {
        to = from;
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return threadSeconds() - start;
}

void BM_Pass(benchmark::State& state, void (*pass)(), Field* field, Field* work) {
    const int size = static_cast<int>(state.range(0));
    prepareGrids(size);
    const double start = threadSeconds();
    for (auto _ : state) {
        pass();
        benchmark::ClobberMemory();
    }
    const double passTime = threadSeconds() - start;
    const double copyTime = copySeconds(*field, *work, state.iterations());
    const double cells = static_cast<double>(size) * size * static_cast<double>(state.iterations());
    state.counters["cells/s"] = benchmark::Counter(cells, benchmark::Counter::kIsRate);
    state.counters["copy cells/s"] = cells / copyTime;
    state.counters["pass/copy"] = passTime / copyTime;
}

void BM_PlainCopy(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    prepareGrids(size);
    for (auto _ : state) {
        ca_sim::newHeat = ca_sim::heat;
        benchmark::DoNotOptimize(ca_sim::newHeat.data());
        benchmark::ClobberMemory();
    }
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(size) * size * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_PlainCopy)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Pass, heat, ca_sim::simulateHeat, &ca_sim::heat, &ca_sim::newHeat)
    ->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Pass, water, ca_sim::simulateCompression, &ca_sim::pressure, &ca_sim::newPressure)
    ->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Pass, smoke, ca_sim::simulateSmoke, &ca_sim::smoke, &ca_sim::newSmoke)
    ->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
