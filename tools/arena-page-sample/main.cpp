// Writes a comparison page from synthetic fights whose answers are known, to look at the page
// without running a fight: arena-page-sample OUT.html [SEED]. The candidate's fights are shorter
// and it enters BLEEDING more often; everything else is drawn alike on both sides.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <kelvaro_cli/command_line.h>

#include "arena/report/html_page.h"
#include "kelvaro_stats/intervals.h"
#include "kelvaro_stats/multiple.h"

namespace {

constexpr int fights = 400;

struct Side {
    std::vector<int> outcome;  // 0 side A wins, 1 side B wins, 2 draw
    std::vector<double> durations;
    std::vector<double> turns;
    std::vector<double> attacks;
    std::vector<double> counters;
    std::vector<double> bleeding;
    std::vector<double> grazes;
};

struct Truth {
    double meanDuration;
    double bleedingPerFight;
};

Side drawSide(std::mt19937_64& random, const Truth& truth) {
    Side side;
    std::discrete_distribution<int> outcome({0.43, 0.56, 0.01});
    std::gamma_distribution<double> duration(25, truth.meanDuration / 25);
    std::poisson_distribution<int> bleeding(truth.bleedingPerFight);
    std::poisson_distribution<int> grazes(3.2);
    std::gamma_distribution<double> counterChance(4, 0.066 / 4);
    for (int i = 0; i < fights; ++i) {
        side.outcome.push_back(outcome(random));
        const double seconds = duration(random);
        side.durations.push_back(seconds);
        side.turns.push_back(std::round(seconds * 0.87));
        const double attacks = std::round(seconds * 0.64);
        side.attacks.push_back(attacks);
        std::binomial_distribution<int> counters(static_cast<int>(attacks), std::min(1.0, counterChance(random)));
        side.counters.push_back(counters(random));
        side.bleeding.push_back(bleeding(random));
        side.grazes.push_back(grazes(random));
    }
    return side;
}

stats::Count outcomeCount(const Side& side, int outcome) {
    return {std::count(side.outcome.begin(), side.outcome.end(), outcome), static_cast<long long>(side.outcome.size())};
}

arena::PageMeasure measure(const std::string& name, const stats::Difference& d) {
    arena::PageMeasure m;
    m.name = name;
    m.baseline = d.baseline;
    m.candidate = d.candidate;
    m.difference = d.estimate;
    m.low = d.low;
    m.high = d.high;
    m.adjustedP = d.pValue;
    return m;
}

std::vector<arena::PageMeasure> measures(const Side& a, const Side& b) {
    const char* outcomes[] = {"side A wins (share)", "side B wins (share)", "draws (share)"};
    std::vector<arena::PageMeasure> list;
    for (int o = 0; o < 3; ++o) list.push_back(measure(outcomes[o], stats::proportionDifference(outcomeCount(a, o), outcomeCount(b, o))));
    list.push_back(measure("fight duration (s)", stats::meanDifference(a.durations, b.durations)));
    list.push_back(measure("turns per fight", stats::meanDifference(a.turns, b.turns)));
    list.push_back(measure("counters per 100 attacks",
                           stats::ratioDifference({a.counters, a.attacks}, {b.counters, b.attacks}, 100)));
    list.push_back(measure("BLEEDING entered per fight", stats::meanDifference(a.bleeding, b.bleeding)));
    list.push_back(measure("OPEN_WOUND_GRAZE per fight", stats::meanDifference(a.grazes, b.grazes)));

    std::vector<double> p;
    for (const auto& m : list) p.push_back(m.adjustedP);
    const auto adjusted = stats::holmAdjusted(p);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].adjustedP = adjusted[i];
        list[i].changed = adjusted[i] <= 0.05;
    }
    // Changed first, the largest relative change first.
    const auto size = [](const arena::PageMeasure& m) { return m.baseline == 0 ? 0 : std::abs(m.difference / m.baseline); };
    std::stable_sort(list.begin(), list.end(), [&](const auto& x, const auto& y) {
        return x.changed != y.changed ? x.changed : size(x) > size(y);
    });
    return list;
}

arena::ComparisonPage samplePage(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    const Side baseline = drawSide(random, {77.3, 0.30});
    const Side candidate = drawSide(random, {64.7, 0.55});
    arena::ComparisonPage page;
    page.notes = {fmt::format("synthetic fights: {} a side, seed {}", fights, seed),
                  "candidate: --set raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_INFICT_DAMAGE/woundTypes/3/chance=0.15"};
    page.measures = measures(baseline, candidate);
    const char* outcomes[] = {"side A wins", "side B wins", "draws"};
    for (const auto* side : {&baseline, &candidate}) {
        for (int o = 0; o < 3; ++o) {
            const auto interval = stats::proportionInterval(outcomeCount(*side, o));
            page.shares.push_back({outcomes[o], side == &baseline ? page.baselineName : page.candidateName,
                                   interval.estimate, interval.low, interval.high});
        }
    }
    page.baselineDurations = baseline.durations;
    page.candidateDurations = candidate.durations;
    page.sweepParameter = "raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_INFICT_DAMAGE/woundTypes/3/chance";
    page.sweepMeasure = "change of the mean fight duration (s)";
    for (const double value : {0.05, 0.10, 0.15, 0.20, 0.25}) {
        const Side swept = drawSide(random, {77.3 - 126 * (value - 0.05), 0.30});
        const auto d = stats::meanDifference(baseline.durations, swept.durations);
        page.sweep.push_back({value, d.estimate, d.low, d.high});
    }
    return page;
}

constexpr std::string_view usage =
    "usage: arena-page-sample OUT.html [SEED]\n"
    "Writes a comparison page of synthetic fights whose answers are known, drawn from SEED (5).\n";

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = cli::arguments(argc, argv);
    if (cli::asksForHelp(arguments)) return cli::help(usage);
    if (const auto* option = cli::firstOption(arguments)) return cli::refuse("arena-page-sample", cli::unknownOption(*option), usage);
    if (arguments.empty() || arguments.size() > 2) {
        return cli::refuse("arena-page-sample", "the page to write, and a seed if wanted", usage);
    }
    const auto seed = arguments.size() == 2 ? cli::number<std::uint64_t>(arguments[1]) : std::uint64_t{5};
    if (!seed) return cli::refuse("arena-page-sample", "the seed is a whole number, not \"" + arguments[1] + "\"", usage);
    try {
        arena::writeComparisonPage(arguments[0], samplePage(*seed), arena::loadChartScripts());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arena-page-sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
