// Arena fights per CPU-second with one worker: the same seeded fights, run in this process
// from the saved world as a worker runs them, on the default world and on a 64x64 cave with
// two fighters. CPU time of the process (clock_gettime(CLOCK_PROCESS_CPUTIME_ID)), since the
// machine is shared and wall time also counts other processes' turns.
//
// The default world is also run with the draw trace on (every draw recorded, as explaining a
// fight does), beside the same fights with it off.
//
// Ratio lines, against a figure passed in or measured:
//   --baseline-default=F --baseline-cave=F   fights per CPU-second measured before;
//   --baseline-arena=PATH                    a kelvaro-arena build to measure now: it and the
//       kelvaro-arena beside this benchmark run the same fights with one worker, alternating,
//       each timed by the CPU time of its processes (getrusage of the children); a run of 1
//       fight is subtracted, so loading the content and building the world do not count.
// Run from the repository root (the fights read assets/).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "arena/fight/fight.h"
#include "core/draw_trace.h"
#include "sim/saved_world.h"

namespace {

namespace fs = std::filesystem;

constexpr int fightsPerRun = 100;
// Both arena builds run the same fights, enough of them that this build's run is several
// times the start-up subtracted from it.
constexpr int arenaFightsPerRun = 1000;
constexpr std::uint32_t runSeed = 11;

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The shipped assets with the world made a 64x64 cave (two fighters and a bystander, the
// configuration's default population), in a folder of its own.
std::string caveAssets() {
    static const std::string folder = [] {
        const auto path = fs::temp_directory_path() / ("kelvaro-bench-caves-" + std::to_string(getpid()));
        fs::remove_all(path);
        fs::copy("assets", path, fs::copy_options::recursive);
        nlohmann::json config;
        std::ifstream("assets/config.json") >> config;
        config["world_data"] = {{"generator", "caves"}, {"width", 64}, {"height", 64}};
        std::ofstream(path / "config.json") << config.dump(2);
        return path.string();
    }();
    return folder;
}

struct World {
    const char* name;
    std::string (*assets)();
};

std::string defaultAssets() { return "assets"; }

const World worlds[] = {{"default_world", defaultAssets}, {"cave_64x64", caveAssets}};

std::map<std::string, double>& measured() {
    static std::map<std::string, double> figures;
    return figures;
}

void BM_FightsPerCpuSecond(benchmark::State& state, const World& world) {
    spdlog::set_level(spdlog::level::off);
    arena::prepareSimulation(world.assets(), {});
    const sim::SavedWorld prepared;
    arena::RunConfiguration run;
    run.seed = runSeed;
    std::vector<double> rates;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        for (int index = 0; index < fightsPerRun; ++index) {
            prepared.restore();
            const auto record = arena::runFight(run, index);
            benchmark::DoNotOptimize(record.frames);
        }
        rates.push_back(fightsPerRun / (processCpuSeconds() - start));
    }
    state.counters["fights_per_cpu_s"] = median(rates);
    measured()[world.name] = median(rates);
}

// The same fights with every draw recorded; the trace of each is dropped after it.
void BM_TracedFightsPerCpuSecond(benchmark::State& state) {
    spdlog::set_level(spdlog::level::off);
    arena::prepareSimulation(defaultAssets(), {});
    const sim::SavedWorld prepared;
    arena::RunConfiguration run;
    run.seed = runSeed;
    std::vector<double> rates;
    std::size_t draws = 0;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        for (int index = 0; index < fightsPerRun; ++index) {
            prepared.restore();
            trace::Recorder recorder;
            const trace::Recording on(recorder);
            const auto record = arena::runFight(run, index);
            benchmark::DoNotOptimize(record.frames);
            draws += recorder.draws().size();
        }
        rates.push_back(fightsPerRun / (processCpuSeconds() - start));
    }
    state.counters["fights_per_cpu_s"] = median(rates);
    state.counters["draws_per_fight"] = static_cast<double>(draws) / (fightsPerRun * static_cast<double>(state.iterations()));
    measured()["default_world_traced"] = median(rates);
}

// CPU seconds of the children: the arena and the worker it forks.
double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double arenaCpuSeconds(const std::string& arena, const std::string& assets, int fights) {
    const double before = childrenCpuSeconds();
    std::fflush(nullptr);  // or the child would write this process's buffered lines again
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        const auto count = std::to_string(fights);
        const auto seed = std::to_string(runSeed);
        execl(arena.c_str(), arena.c_str(), "--fights", count.c_str(), "--seed", seed.c_str(), "--workers", "1",
              "--quiet", "--assets", assets.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", arena.c_str());
        std::exit(1);
    }
    return childrenCpuSeconds() - before;
}

// Fights per CPU-second of an arena build, the world's preparation taken out.
double arenaFightsPerCpuSecond(const std::string& arena, const std::string& assets, int fights) {
    const double many = arenaCpuSeconds(arena, assets, fights + 1);
    const double one = arenaCpuSeconds(arena, assets, 1);
    return fights / std::max(many - one, 1e-9);
}

struct Baseline {
    std::map<std::string, double> figures;  // passed in
    std::string arena;                      // or measured
};

Baseline takeBaselineFlags(int& argc, char** argv) {
    Baseline baseline;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with("--baseline-default=")) {
            baseline.figures["default_world"] = std::atof(arg.c_str() + std::string("--baseline-default=").size());
        } else if (arg.starts_with("--baseline-cave=")) {
            baseline.figures["cave_64x64"] = std::atof(arg.c_str() + std::string("--baseline-cave=").size());
        } else if (arg.starts_with("--baseline-arena=")) {
            baseline.arena = arg.substr(std::string("--baseline-arena=").size());
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return baseline;
}

void printRatios(const Baseline& baseline, const char* self) {
    const auto off = measured().find("default_world");
    const auto on = measured().find("default_world_traced");
    if (off != measured().end() && on != measured().end() && off->second > 0) {
        std::printf("ratio fights_per_cpu_s/%-30s %8.2fx of the trace off (this build): %.1f\n", "default_world_traced",
                    on->second / off->second, on->second);
    }
    for (const auto& world : worlds) {
        const auto now = measured().find(world.name);
        const auto before = baseline.figures.find(world.name);
        if (now == measured().end() || before == baseline.figures.end() || before->second <= 0) continue;
        std::printf("ratio fights_per_cpu_s/%-30s %8.2fx of %.1f (passed in): %.1f\n", world.name,
                    now->second / before->second, before->second, now->second);
    }
    if (baseline.arena.empty()) return;
    const auto newArena = (fs::path(self).parent_path() / "kelvaro-arena").string();
    constexpr int rounds = 5;
    for (const auto& world : worlds) {
        std::vector<double> ratios;
        std::vector<double> olds;
        std::vector<double> news;
        for (int round = 0; round < rounds; ++round) {
            // Alternating, so a drift of the machine's speed falls on both alike.
            const double oldRate = arenaFightsPerCpuSecond(baseline.arena, world.assets(), arenaFightsPerRun);
            const double newRate = arenaFightsPerCpuSecond(newArena, world.assets(), arenaFightsPerRun);
            olds.push_back(oldRate);
            news.push_back(newRate);
            ratios.push_back(newRate / oldRate);
        }
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("arena %-16s baseline %8.1f fights/CPU-s, this build %8.1f (medians of %d, alternating)\n",
                    world.name, median(olds), median(news), rounds);
        std::printf("ratio fights_per_cpu_s/%-30s %8.2fx of %s (ratios %.2f..%.2f)\n", world.name, median(ratios),
                    baseline.arena.c_str(), *low, *high);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Baseline baseline = takeBaselineFlags(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const auto& world : worlds) {
        benchmark::RegisterBenchmark(("BM_FightsPerCpuSecond/" + std::string(world.name)).c_str(),
                                     [&world](benchmark::State& state) { BM_FightsPerCpuSecond(state, world); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::RegisterBenchmark("BM_FightsPerCpuSecond/default_world_traced", BM_TracedFightsPerCpuSecond)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios(baseline, argv[0]);
    fs::remove_all(fs::temp_directory_path() / ("kelvaro-bench-caves-" + std::to_string(getpid())));
    return 0;
}
