// Noise samples per second in one, two and three dimensions, float and double, and the
// elevation builder's octave samples per second on a 256x256 map.
#include <benchmark/benchmark.h>

#include "worldgen/db_perlin.h"
#include "worldgen/elevation_map.h"

namespace {

// The coordinates walk so that every sample lands somewhere new and cannot be folded.
template <typename T>
void BM_Perlin1(benchmark::State& state) {
    T x = static_cast<T>(0.1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(db::perlin(x));
        x += static_cast<T>(0.0137);
    }
    // Each iteration takes one sample, so the iteration count is the item count and the items rate
    // reads as samples per second.
    state.SetItemsProcessed(state.iterations());
}

template <typename T>
void BM_Perlin2(benchmark::State& state) {
    T x = static_cast<T>(0.1);
    T y = static_cast<T>(7.3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(db::perlin(x, y));
        // The steps differ per axis, so the walk leaves the diagonal and the offset between x and
        // y keeps changing.
        x += static_cast<T>(0.0137);
        y += static_cast<T>(0.0071);
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename T>
void BM_Perlin3(benchmark::State& state) {
    T x = static_cast<T>(0.1);
    T y = static_cast<T>(7.3);
    // z starts below zero and gains 0.0053 a sample, so about the first 550 samples have a
    // negative z and the later ones a positive z.
    T z = static_cast<T>(-2.9);
    for (auto _ : state) {
        benchmark::DoNotOptimize(db::perlin(x, y, z));
        x += static_cast<T>(0.0137);
        y += static_cast<T>(0.0071);
        z += static_cast<T>(0.0053);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ElevationMap(benchmark::State& state) {
    constexpr int size = 256;
    const nlohmann::json noise = {{"frequencies", {{{"amplitude", 8}, {"frequency", 3}},
                                                   {{"amplitude", 4}, {"frequency", 6}},
                                                   {{"amplitude", 2}, {"frequency", 12}},
                                                   {{"amplitude", 1}, {"frequency", 24}}}},
                                  {"valley_constant", 1.8}};
    // Allocated once outside the timed loop, so the figure leaves out building the 256 rows; every
    // iteration is handed this same grid.
    std::vector<std::vector<double>> elevation(size, std::vector<double>(size));
    for (auto _ : state) {
        util::generatePerlinNoiseElevationMap(elevation, size, size, noise, 3.7, 0.0, 11.3);
        benchmark::DoNotOptimize(elevation.data());
    }
    // The 4 is the number of entries in the frequencies list and must change with it: 256 * 256 *
    // 4 counts 262,144 octave samples per iteration.
    state.SetItemsProcessed(state.iterations() * size * size * 4);
}

}  // namespace

BENCHMARK(BM_Perlin1<float>);
BENCHMARK(BM_Perlin1<double>);
BENCHMARK(BM_Perlin2<float>);
BENCHMARK(BM_Perlin2<double>);
BENCHMARK(BM_Perlin3<float>);
BENCHMARK(BM_Perlin3<double>);
BENCHMARK(BM_ElevationMap)->Unit(benchmark::kMillisecond);

// Supplies main; the BENCHMARK lines register their functions during static initialisation, before
// it runs.
BENCHMARK_MAIN();
