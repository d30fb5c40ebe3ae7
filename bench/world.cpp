// World generation cost per tile as the world grows (with peak resident memory, and its growth
// per tile over the smallest world's), for the default cavern and the caves, and the
// per-frame cost of choosing what to draw for the visible tiles, which must not grow with the world.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <spdlog/spdlog.h>

#include "content/content.h"
#include "core/components.h"
#include "services/random.h"
#include "services/step_text.h"
#include "ui/world_render.h"
#include "world/world_state.h"
#include "worldgen/world_generation.h"

namespace {

// The static is initialised on the first call only, so both benchmarks can call this and the
// content is loaded once per process. Logging goes off before the load, which keeps its messages
// out too.
void loadContentOnce() {
    static const bool loaded = [] {
        spdlog::set_level(spdlog::level::off);
        init::loadJSONData();
        return true;
    }();
    (void)loaded;
}

void generate(int size, bool caves = false) {
    map.clear();
    registry.clear();
    configJSON["world_data"] = {{"width", size}, {"height", size}};
    if (caves) configJSON["world_data"]["generator"] = "caves";
    rng::seed(1);
    StepText step;
    init::initWorld(step);
}

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is the peak of the whole process and never falls, so sizes
    // must run in ascending order for a peak to belong to its own size.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The sizes run smallest first: the peak after the smallest world is what the larger ones grow
// from, so their growth per tile leaves out the process and the content.
constexpr int smallestWorld = 100;

void BM_WorldGeneration(benchmark::State& state) {
    loadContentOnce();
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) generate(size);
    const double tiles = static_cast<double>(size) * size;
    state.counters["ns_per_tile"] =
        benchmark::Counter(tiles * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_MiB"] = peakResidentMiB();
    state.counters["peak_bytes_per_tile"] = peakResidentMiB() * 1024 * 1024 / tiles;
    static const double peakAtSmallest = peakResidentMiB();
    if (size > smallestWorld) {
        state.counters["growth_bytes_per_tile"] = (peakResidentMiB() - peakAtSmallest) * 1024 * 1024 /
                                                  (tiles - static_cast<double>(smallestWorld) * smallestWorld);
    }
}

void BM_CaveGeneration(benchmark::State& state) {
    loadContentOnce();
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) generate(size, true);
    state.counters["ns_per_tile"] =
        benchmark::Counter(static_cast<double>(size) * size * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DrawSelection(benchmark::State& state) {
    loadContentOnce();
    generate(static_cast<int>(state.range(0)));
    Camera2D cam{};
    cam.zoom = 1.5f;
    cam.offset = {640, 360};
    // At zoom 1.5 the 1280x720 view covers world pixels of about 23 to 877 across and 190 to 670
    // down, whatever the map size.
    cam.target = {450, 430};
    const auto& frame = registry.get<SpriteComponentASCII>(map[0][0]).spriteFrame;
    std::size_t chosen = 0;
    for (auto _ : state) {
        const auto range = graphics::visibleTileRange(cam, 1280, 720, frame.width, frame.height,
                                                      static_cast<int>(map.size()), static_cast<int>(map[0].size()));
        for (int i = range.left; i < range.right; ++i) {
            for (int j = range.top; j < range.bottom; ++j) {
                const auto tile = map[i][j];
                // Summing the chosen ids, with DoNotOptimize after the loop, keeps the compiler
                // from dropping the work.
                chosen += entt::to_integral(
                    graphics::chooseEntityToDraw(registry.get<TileComponent>(tile), tile, 1.0f / 60));
            }
        }
    }
    benchmark::DoNotOptimize(chosen);
}

BENCHMARK(BM_WorldGeneration)->Arg(smallestWorld)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CaveGeneration)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DrawSelection)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
