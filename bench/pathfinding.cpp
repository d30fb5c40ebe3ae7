// Plain A* over GridMap against jump point search on the public grid benchmark maps: queries per second
// and nodes expanded per query, then a table of their ratios. Each query builds a fresh map, as the
// world's path queries do; the "Setup" rows time that construction alone.
// Maps folder: --maps=DIR or the environment variable KELVARO_MOVINGAI_DIR; without one the run is skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fudge/astar_search.h>
#include <fudge/jump_point_map.h>

#include <fudge/movingai_format.h>

namespace {

using fudge::Coord;
using Grid = fudge::GridMap<double>;
using JumpPoints = fudge::JumpPointMap<double>;

// Scenarios are listed by length bucket, so an even spread samples short and long queries alike.
constexpr std::size_t kQueriesPerMap = 40;

// One map with the queries sampled from it. The benchmarks only read it, through a pointer they
// keep from registration until they run.
struct Workload {
    movingai::TerrainMap terrain;
    std::vector<movingai::Scenario> queries;
};

std::vector<movingai::Scenario> spreadSample(const std::vector<movingai::Scenario>& all) {
    std::vector<movingai::Scenario> sample;
    const std::size_t count = std::min(kQueriesPerMap, all.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Multiplying before dividing spreads the indices over the whole list: 100 scenarios with
        // a count of 40 give 0, 2, 5, 7 and so on up to 97. With 40 scenarios or fewer, count
        // equals the size and each one is taken once. An empty list never gets here, so there is
        // no division by zero.
        sample.push_back(all[i * all.size() / count]);
    }
    return sample;
}

template <typename SearchMap>
long search(SearchMap& searchMap, const movingai::Scenario& q) {
    const auto path = fudge::astar_search(searchMap, Coord{q.startX, q.startY}, Coord{q.goalX, q.goalY},
                                          Grid::diagonal_distance);
    // The path is otherwise unused, so this keeps the compiler from dropping work whose result
    // nobody reads.
    benchmark::DoNotOptimize(path.data());
    // The callers pass a map built for this one query, so the count covers this search alone.
    return searchMap.stats_.nodes_closed;
}

long plainQuery(const Workload& w, const movingai::Scenario& q) {
    Grid searchMap(w.terrain.width, w.terrain.height, w.terrain.weights, true);
    return search(searchMap, q);
}

long jumpPointQuery(const Workload& w, const movingai::Scenario& q) {
    JumpPoints searchMap(w.terrain.width, w.terrain.height, w.terrain.weights);
    // Jump point search skips over cells along a line and must notice when it passes the goal, so
    // the map has to know the goal before the search starts.
    searchMap.goal_ = Coord{q.goalX, q.goalY};
    return search(searchMap, q);
}

// One iteration answers every sampled query once.
template <long (*Query)(const Workload&, const movingai::Scenario&)>
void searchBenchmark(benchmark::State& state, const Workload* w) {
    long expanded = 0;
    for (auto _ : state) {
        // Starting again at zero each iteration leaves the total of a single pass, so the
        // expanded/query figure does not grow with the number of iterations.
        expanded = 0;
        for (const auto& q : w->queries) {
            expanded += Query(*w, q);
        }
    }
    const auto queries = static_cast<double>(w->queries.size());
    // kIsRate divides the total by the measured time: 40 queries over 10 iterations in 2 s give
    // 200 queries/s.
    state.counters["queries/s"] = benchmark::Counter(queries * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["expanded/query"] = static_cast<double>(expanded) / queries;
}

void setupBenchmark(benchmark::State& state, const Workload* w) {
    for (auto _ : state) {
        // One construction per sampled query, so this rate counts the same unit as the search
        // benchmarks and printRatios can subtract its time per query from theirs.
        for (std::size_t i = 0; i < w->queries.size(); ++i) {
            JumpPoints m(w->terrain.width, w->terrain.height, w->terrain.weights);
            benchmark::DoNotOptimize(m.node_array_.at(0, 0));
        }
    }
    const auto queries = static_cast<double>(w->queries.size());
    state.counters["queries/s"] = benchmark::Counter(queries * state.iterations(), benchmark::Counter::kIsRate);
}

// Keeps the figures of every run so the ratio table can be printed after the console output.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const auto& run : reports) {
            // With repetitions the library also reports aggregates such as the mean and median;
            // these and failed runs are left out.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // A copy, because operator[] may insert and the reported run is const. Setup runs
                // have no expanded/query counter and get zero here.
                auto counters = run.counters;
                figures[run.benchmark_name()] = {counters["queries/s"].value, counters["expanded/query"].value};
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }

    struct Figures {
        double queriesPerSecond = 0;
        double expandedPerQuery = 0;
    };
    std::map<std::string, Figures> figures;
};

void printRatios(const std::vector<std::string>& names, CollectingReporter& reporter) {
    fmt::print("\n{:<20} {:>10} {:>10} {:>8} {:>12} | {:>10} {:>9} {:>9} {:>8}\n", "map", "A* q/s", "JPS q/s",
               "speed-up", "JPS search", "A* exp/q", "JPS exp/q", "exp ratio", "setup q/s");
    for (const auto& name : names) {
        // A benchmark that did not run, for example because of a filter, has no entry; operator[]
        // then adds one with zeros. The check below skips the map if either search is missing,
        // which also keeps the divisions from hitting zero.
        const auto& astar = reporter.figures["AStar/" + name];
        const auto& jump = reporter.figures["JumpPoint/" + name];
        const auto& setup = reporter.figures["Setup/" + name];
        if (astar.queriesPerSecond <= 0 || jump.queriesPerSecond <= 0) {
            continue;
        }
        // Time per query without the construction of the map, for both searches.
        const double setupSeconds = setup.queriesPerSecond > 0 ? 1.0 / setup.queriesPerSecond : 0.0;
        // With A* at 100 queries/s, jump points at 500 and setup at 1000, this is (10 - 1) / (2 -
        // 1) ms = 9, while the plain speed-up is 5. Without a setup figure both ratios are equal.
        const double searchOnly = (1.0 / astar.queriesPerSecond - setupSeconds) / (1.0 / jump.queriesPerSecond - setupSeconds);
        fmt::print("{:<20} {:>10.1f} {:>10.1f} {:>7.2f}x {:>11.2f}x | {:>10.1f} {:>9.1f} {:>8.1f}x {:>8.0f}\n", name,
                   astar.queriesPerSecond, jump.queriesPerSecond, jump.queriesPerSecond / astar.queriesPerSecond,
                   searchOnly, astar.expandedPerQuery, jump.expandedPerQuery,
                   astar.expandedPerQuery / jump.expandedPerQuery, setup.queriesPerSecond);
    }
}

std::string mapsFolder(int argc, char** argv) {
    const std::string flag = "--maps=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // True only if the argument starts with the flag. The first match wins over the
        // environment variable, even with nothing after the equals sign, in which case main skips
        // the run.
        if (arg.rfind(flag, 0) == 0) {
            return arg.substr(flag.size());
        }
    }
    const char* fromEnvironment = std::getenv("KELVARO_MOVINGAI_DIR");
    return fromEnvironment ? fromEnvironment : "";
}

}  // namespace

int main(int argc, char** argv) {
    // Goes first because it removes the library's own flags from argv, leaving the rest for
    // mapsFolder.
    benchmark::Initialize(&argc, argv);
    const std::string folder = mapsFolder(argc, argv);
    if (folder.empty() || !std::filesystem::is_directory(folder)) {
        std::printf("No grid benchmark maps (pass --maps=DIR or set KELVARO_MOVINGAI_DIR); skipped.\n");
        return 0;
    }
    // Registered benchmarks hold raw pointers to the workloads and run only after the loop. Owning
    // each through a unique_ptr keeps its address fixed when the vector grows, and the vector must
    // outlive the run.
    std::vector<std::unique_ptr<Workload>> workloads;
    std::vector<std::string> names;
    for (const auto& file : movingai::mapsWithScenarios(folder)) {
        auto terrain = movingai::loadMap(file);
        // The suffix is appended to the full file name, so a.map pairs with a.map.scen. The
        // terrain is needed here, before it is moved into the workload.
        auto scenarios = movingai::loadScenarios(file.string() + ".scen", terrain);
        workloads.push_back(std::make_unique<Workload>(Workload{std::move(terrain), spreadSample(scenarios)}));
        const Workload* w = workloads.back().get();
        // The stem is the key that ties things together: printRatios looks figures up under the
        // same prefixes and names as registered below.
        names.push_back(file.stem().string());
        benchmark::RegisterBenchmark(("AStar/" + names.back()).c_str(), searchBenchmark<plainQuery>, w)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("JumpPoint/" + names.back()).c_str(), searchBenchmark<jumpPointQuery>, w)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Setup/" + names.back()).c_str(), setupBenchmark, w)->Unit(benchmark::kMillisecond);
    }
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow the run, which is what fills the reporter's figures.
    printRatios(names, reporter);
    benchmark::Shutdown();
    return 0;
}
