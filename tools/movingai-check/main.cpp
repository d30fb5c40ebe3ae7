// Checks the grid search library against the public grid benchmark maps: for every scenario, plain A*
// over GridMap (8-connected) and over JumpPointMap must find a path exactly when the reference search
// finds one, agree on its cost, and return a path that is legal step by step.
// Usage: movingai-check <maps folder> [--every N]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fudge/astar_search.h>
#include <kelvaro_cli/command_line.h>
#include <fudge/jump_point_map.h>

#include <fudge/movingai_format.h>
#include "path_validation.h"
#include "reference_search.h"

namespace {

using fudge::Coord;
using Grid = fudge::GridMap<double>;
using JumpPoints = fudge::JumpPointMap<double>;

// Costs are sums of doubles added in different orders, so they are compared with some slack. One
// diagonal at 1.4143 instead of the square root of 2 already differs by about 0.000086, which is
// more than this and still shows.
constexpr double kTolerance = 1e-5;
constexpr int kFaultsShownPerMap = 5;
// Each set holds the cost of a diagonal step and whether corners may be cut.
const movingai::MovementRules kLibraryRules{1.4143, true};
const movingai::MovementRules kFileRules{std::sqrt(2.0), false};
// A mix of the two sets above: it differs from each in one value only, which lets recordRules
// separate the effect of the diagonal cost from that of corner cutting.
const movingai::MovementRules kFileRulesLibraryDiagonal{1.4143, false};

// Without a path the cost stays 0, so found has to be read first: 0 is also the cost when start
// and goal are the same.
struct SearchOutcome {
    bool found = false;
    double cost = 0;
    movingai::PathCheck check;
    std::size_t entries = 0;
};

// Per-map tallies; the "effect" figures split (library cost - file length) into its two causes.
struct MapReport {
    int scenarios = 0;
    int faults = 0;
    // Divisor for the mean effects, and the sign that no minimum or maximum gap has been recorded
    // yet.
    int withPath = 0;
    double maxCostGap = 0;          // |grid - jump points| and |either - reference|
    double maxFileDeviation = 0;    // |reference under the file's rules - file length|
    double diagonalEffectSum = 0;   // no corner cutting: cost with 1.4143 minus cost with sqrt 2
    double diagonalEffectMax = 0;
    int shortenedByCutting = 0;     // library cost below the no-cutting cost (1.4143 both)
    double cuttingEffectSum = 0;
    double cuttingEffectMax = 0;
    double totalGapSum = 0;         // library cost minus file length
    double totalGapMin = 0;
    double totalGapMax = 0;
    long gridExpanded = 0;
    long jumpExpanded = 0;
    long cornerCutSteps = 0;
    long squeezeSteps = 0;
};

// Works for both map types, as each offers current_cost. The cost is read from the map after the
// search, and checkPath works out its own cost from the steps, so that compare can set one against
// the other.
template <typename SearchMap>
SearchOutcome runSearch(SearchMap& searchMap, const movingai::TerrainMap& terrain, Coord start, Coord goal) {
    SearchOutcome outcome;
    const auto path = fudge::astar_search(searchMap, start, goal, Grid::diagonal_distance);
    // An empty path can mean no route or no need to move; the second test keeps a scenario that
    // starts on its goal from counting as missed.
    outcome.found = !path.empty() || start == goal;
    outcome.entries = path.size();
    if (!path.empty()) {
        outcome.cost = searchMap.current_cost(goal);
    }
    outcome.check = movingai::checkPath(start, path, terrain.width, terrain.height, terrain.weights);
    return outcome;
}

// Returns one message per disagreement, none if all is well. A negative reference cost means that
// no path exists.
std::vector<std::string> compare(const SearchOutcome& grid, const SearchOutcome& jump, double reference) {
    std::vector<std::string> faults;
    const bool exists = reference >= 0;
    const auto checkOne = [&](const char* name, const SearchOutcome& o) {
        if (o.found != exists) {
            faults.push_back(fmt::format("{} {} a path but the reference {}", name, o.found ? "found" : "missed",
                                         exists ? "has one" : "has none"));
            // With the existence of a path in dispute, comparing costs would only add noise.
            return;
        }
        if (!o.check.fault.empty()) {
            faults.push_back(fmt::format("{}: {}", name, o.check.fault));
        }
        if (exists && std::fabs(o.cost - reference) > kTolerance) {
            faults.push_back(fmt::format("{} cost {:.5f}, reference {:.5f}", name, o.cost, reference));
        }
        // Apart from matching the reference, the reported cost must match the path returned: a
        // search could know the right cost and still hand back a different route.
        if (exists && std::fabs(o.check.cost - o.cost) > kTolerance) {
            faults.push_back(fmt::format("{} reports cost {:.5f} but its steps add up to {:.5f}", name, o.cost,
                                         o.check.cost));
        }
    };
    checkOne("GridMap", grid);
    checkOne("JumpPointMap", jump);
    // A GridMap path must have one entry per single step. This is asked of GridMap alone, since
    // jump points may lie several cells apart.
    if (grid.check.fault.empty() && grid.entries != static_cast<std::size_t>(grid.check.diagonals + grid.check.straights)) {
        faults.push_back("GridMap path has an entry that is not a neighbour of the one before");
    }
    // Both costs can be within tolerance of the reference and still be too far from each other:
    // 0.000008 above and 0.000008 below differ by 0.000016.
    if (grid.found && jump.found && std::fabs(grid.cost - jump.cost) > kTolerance) {
        faults.push_back(fmt::format("costs disagree: GridMap {:.5f}, JumpPointMap {:.5f}", grid.cost, jump.cost));
    }
    return faults;
}

// The gap to the file length splits into the diagonal effect minus the cutting effect, as far as
// fileRulesCost equals that length. For one diagonal past a single blocked corner, the library
// pays 1.4143 and both searches without cutting pay 2: the diagonal effect is 0, the cutting
// effect 0.5857 and the gap -0.5857.
void recordRules(MapReport& report, const movingai::Scenario& s, double libraryCost, double fileRulesCost,
                 double noCuttingLibraryDiagonal) {
    report.maxFileDeviation = std::max(report.maxFileDeviation, std::fabs(fileRulesCost - s.optimalLength));
    const double diagonalEffect = noCuttingLibraryDiagonal - fileRulesCost;
    const double cuttingEffect = noCuttingLibraryDiagonal - libraryCost;
    const double gap = libraryCost - s.optimalLength;
    report.diagonalEffectSum += diagonalEffect;
    report.diagonalEffectMax = std::max(report.diagonalEffectMax, diagonalEffect);
    report.cuttingEffectSum += cuttingEffect;
    report.cuttingEffectMax = std::max(report.cuttingEffectMax, cuttingEffect);
    report.shortenedByCutting += cuttingEffect > kTolerance;
    report.totalGapSum += gap;
    // The first scenario sets the minimum and maximum outright; starting from 0 would hide a
    // minimum above 0 or a maximum below it. This relies on withPath being raised only at the end.
    report.totalGapMin = report.withPath == 0 ? gap : std::min(report.totalGapMin, gap);
    report.totalGapMax = report.withPath == 0 ? gap : std::max(report.totalGapMax, gap);
    ++report.withPath;
}

// Checks every n-th scenario of one map and returns the tallies. The step must be at least 1 or
// the loop would not advance; main sees to that.
MapReport checkMap(const std::filesystem::path& mapFile, int every) {
    const auto terrain = movingai::loadMap(mapFile);
    const auto scenarios = movingai::loadScenarios(mapFile.string() + ".scen", terrain);
    movingai::ReferenceSearch reference(terrain.width, terrain.height, terrain.weights);
    MapReport report;
    for (std::size_t i = 0; i < scenarios.size(); i += static_cast<std::size_t>(every)) {
        const auto& s = scenarios[i];
        const Coord start{s.startX, s.startY};
        const Coord goal{s.goalX, s.goalY};
        // Both search maps are built anew for each scenario, so costs and counts of closed nodes
        // do not carry over from the query before.
        Grid grid(terrain.width, terrain.height, terrain.weights, true);
        const auto gridOutcome = runSearch(grid, terrain, start, goal);
        JumpPoints jump(terrain.width, terrain.height, terrain.weights);
        // The jump point map needs the goal before the search starts, because a jump must stop
        // there instead of passing over it.
        jump.goal_ = goal;
        const auto jumpOutcome = runSearch(jump, terrain, start, goal);
        // The yardstick for both searches uses the library's own rules; the length in the file
        // follows other rules and is only compared in recordRules.
        const double libraryCost = reference.shortestCost(s.startX, s.startY, s.goalX, s.goalY, kLibraryRules);
        ++report.scenarios;
        report.gridExpanded += grid.stats_.nodes_closed;
        report.jumpExpanded += jump.stats_.nodes_closed;
        report.cornerCutSteps += gridOutcome.check.cornerCuts;
        report.squeezeSteps += gridOutcome.check.squeezes;
        // If both searches find nothing, both costs are 0 and the gap is 0; if just one finds a
        // path, the gap is that path's whole cost.
        report.maxCostGap = std::max({report.maxCostGap, std::fabs(gridOutcome.cost - jumpOutcome.cost),
                                      libraryCost >= 0 ? std::fabs(gridOutcome.cost - libraryCost) : 0.0});
        const auto faults = compare(gridOutcome, jumpOutcome, libraryCost);
        // Counts scenarios, not messages: one with three messages adds 1. The increment happens
        // before the limit is applied, so scenarios beyond the fifth are still counted, just not
        // printed.
        if (!faults.empty() && report.faults++ < kFaultsShownPerMap) {
            for (const auto& fault : faults) {
                fmt::print("  FAULT line {} ({},{})->({},{}): {}\n", i + 2, s.startX, s.startY, s.goalX, s.goalY, fault);
            }
        }
        if (libraryCost >= 0) {
            const double fileRules = reference.shortestCost(s.startX, s.startY, s.goalX, s.goalY, kFileRules);
            const double noCutting =
                reference.shortestCost(s.startX, s.startY, s.goalX, s.goalY, kFileRulesLibraryDiagonal);
            recordRules(report, s, gridOutcome.cost, fileRules, noCutting);
        }
    }
    return report;
}

// The effects are averaged over scenarios with a path, the expanded nodes over all that were run.
// Both divisors are at least 1, so a map without any gives zeros instead of a division by zero.
void printReport(const std::string& name, const MapReport& r) {
    const double n = std::max(r.withPath, 1);
    fmt::print("{:<20} {:>6} {:>6} {:>10.1e} {:>10.1e} | {:>9.5f} {:>9.5f} | {:>6} {:>9.5f} {:>9.5f} | {:>9.5f} {:>9.5f} "
               "{:>9.5f} | {:>7} {:>6} | {:>9.1f} {:>8.1f}\n",
               name, r.scenarios, r.faults, r.maxCostGap, r.maxFileDeviation, r.diagonalEffectSum / n,
               r.diagonalEffectMax, r.shortenedByCutting, r.cuttingEffectSum / n, r.cuttingEffectMax,
               r.totalGapSum / n, r.totalGapMin, r.totalGapMax, r.cornerCutSteps, r.squeezeSteps,
               static_cast<double>(r.gridExpanded) / std::max(r.scenarios, 1),
               static_cast<double>(r.jumpExpanded) / std::max(r.scenarios, 1));
}

constexpr std::string_view usage =
    "usage: movingai-check MAPS-FOLDER [--every N]\n"
    "Checks the grid searches on every scenario (or every Nth) of the .map files with a .map.scen\n"
    "beside them in MAPS-FOLDER: exit status 0 all passed, 1 a fault, 2 could not run.\n";

// Reads the arguments; says what is wrong with them, or nothing.
std::string read(const std::vector<std::string>& arguments, std::filesystem::path& folder, int& every) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--every") {
            const auto n = i + 1 < arguments.size() ? cli::number<int>(arguments[++i]) : std::nullopt;
            if (!n || *n < 1) return "--every takes a whole number above 0";
            every = *n;
        } else if (argument.starts_with("-")) {
            return cli::unknownOption(argument);
        } else if (!folder.empty()) {
            return "one maps folder, not also \"" + argument + "\"";
        } else {
            folder = argument;
        }
    }
    return folder.empty() ? "which maps folder?" : "";
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = cli::arguments(argc, argv);
    if (cli::asksForHelp(arguments)) return cli::help(usage);
    std::filesystem::path folder;
    int every = 1;
    if (const auto problem = read(arguments, folder, every); !problem.empty()) {
        return cli::refuse("movingai-check", problem, usage);
    }
    try {
        const auto maps = movingai::mapsWithScenarios(folder);
        if (maps.empty()) {
            std::fprintf(stderr, "no .map files with .map.scen beside them in %s\n", folder.c_str());
            return 2;
        }
        fmt::print("{:<20} {:>6} {:>6} {:>10} {:>10} | {:>19} | {:>26} | {:>29} | {:>14} | {:>18}\n", "", "", "",
                   "max cost", "max file", "diagonal 1.4143", "corner cutting", "library - file length",
                   "steps in paths", "expanded per query");
        fmt::print("{:<20} {:>6} {:>6} {:>10} {:>10} | {:>9} {:>9} | {:>6} {:>9} {:>9} | {:>9} {:>9} {:>9} | {:>7} {:>6} | "
                   "{:>9} {:>8}\n",
                   "map", "scens", "faults", "gap", "deviation", "mean +", "max +", "count", "mean -", "max -", "mean",
                   "min", "max", "cut", "squeeze", "A*", "JPS");
        int totalFaults = 0;
        int totalScenarios = 0;
        for (const auto& mapFile : maps) {
            const auto report = checkMap(mapFile, every);
            printReport(mapFile.filename().string(), report);
            std::fflush(stdout);
            totalFaults += report.faults;
            totalScenarios += report.scenarios;
        }
        fmt::print("Checked: {} passed, {} failed\n", totalScenarios - totalFaults, totalFaults);
        return totalFaults == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 2;
    }
}
