// The cave world's cost: one simulation frame (update and systems, no drawing) with 2, 20 and
// 100 fighters on a 256x256 cave, and one path query across its largest cave. Prints the
// line "frame 100/2 fighters: <ratio>x".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <spdlog/spdlog.h>

#include "content/content.h"
#include "pathfinding/path_queries.h"
#include "sim/simulation.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace {

constexpr float frame = 1.0f / 60.0f;
constexpr int caveSize = 256;

void makeCave(int fighters) {
    spdlog::set_level(spdlog::level::warn);
    sim::initSimulation("assets", 1337);
    configJSON["world_data"] = {{"width", caveSize}, {"height", caveSize}, {"generator", "caves"}};
    configJSON["population"] = {{"fighters", fighters}, {"bystanders", 0}, {"bears", 0}};
    sim::generateWorld();
    game::init();
    game::isPaused = false;
}

// Frames from a fresh cave, the fighters walking to each other and fighting as time goes on.
void BM_CaveFrame(benchmark::State& state) {
    makeCave(static_cast<int>(state.range(0)));
    for (auto _ : state) sim::step(frame);
}

void BM_CavePathQuery(benchmark::State& state) {
    makeCave(2);
    const auto floor = game::largestFloorRegion();
    const auto from = floor.front();
    const auto to = floor.back();
    std::size_t points = 0;
    for (auto _ : state) {
        const auto path = util::getPathTo(from.x, from.y, to.x, to.y);
        points = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["jump_points"] = static_cast<double>(points);
    state.counters["floor_tiles"] = static_cast<double>(floor.size());
}

class FrameRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto few = times_.find("BM_CaveFrame/2/real_time");
        const auto many = times_.find("BM_CaveFrame/100/real_time");
        if (few != times_.end() && many != times_.end() && few->second > 0) {
            std::printf("frame 100/2 fighters: %.2fx\n", many->second / few->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

BENCHMARK(BM_CaveFrame)->Arg(2)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CavePathQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FrameRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
