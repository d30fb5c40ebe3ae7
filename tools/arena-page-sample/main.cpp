// Writes a comparison page from synthetic fights whose answers are known, to look at the page
// without running a fight: arena-page-sample OUT.html [SEED]. The candidate's fights are shorter
// and it enters BLEEDING more often; everything else is drawn alike on both sides. The fights go
// through the comparison and the page as a run's would.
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

#include "arena/fight/fight.h"
#include "arena/report/comparison_page.h"
#include "arena/report/html_page.h"

namespace {

// The size of every drawn Side, swept ones included, and so the denominator of each outcome share.
constexpr int fights = 400;

struct Truth {
    double meanDuration;
    double bleedingPerFight;
};

// The draws of one side's fights, kept for all of them as the distributions carry state.
class SideDraws {
public:
    SideDraws(std::mt19937_64& random, const Truth& truth)
        : random_{random}, duration_(25, truth.meanDuration / 25), bleeding_(truth.bleedingPerFight) {}

    arena::FightRecord fight(int index) {
        arena::FightRecord r;
        r.index = index;
        r.outcome = static_cast<arena::Outcome>(outcome_(random_));
        r.cause = r.outcome == arena::Outcome::DRAW ? arena::EndCause::TIME_LIMIT : arena::EndCause::BLOOD_LOSS;
        const double seconds = duration_(random_);
        r.frames = static_cast<int>(std::round(seconds * sim::stepsPerSecond));
        r.turns = static_cast<int>(std::round(seconds * 0.87));
        r.attacks = static_cast<int>(std::round(seconds * 0.64));
        const double chance = std::min(1.0, counterChance_(random_));
        std::binomial_distribution<int> counters(r.attacks, chance);
        r.counters = counters(random_);
        r.actions[game::ActionEvent::STRIKE_PUNCH_JAB] = r.attacks;
        r.actions[game::ActionEvent::NONE] = r.turns - r.attacks;
        r.statesEntered[game::CombatantState::BLEEDING] = bleeding_(random_);
        r.wounds[{game::BodyPart::TORSO, game::WoundType::OPEN_WOUND_GRAZE}] = grazes_(random_);
        return r;
    }

private:
    std::mt19937_64& random_;
    std::discrete_distribution<int> outcome_{0.43, 0.56, 0.01};
    std::gamma_distribution<double> duration_;
    std::poisson_distribution<int> bleeding_;
    std::poisson_distribution<int> grazes_{3.2};
    std::gamma_distribution<double> counterChance_{4, 0.066 / 4};
};

arena::SideSamples drawSide(std::mt19937_64& random, const Truth& truth) {
    SideDraws draws(random, truth);
    arena::SideSamples side(fights);
    for (int i = 0; i < fights; ++i) side.add(draws.fight(i), i);
    return side;
}

arena::ComparisonPage samplePage(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    const arena::SideSamples baseline = drawSide(random, {77.3, 0.30});
    const arena::SideSamples candidate = drawSide(random, {64.7, 0.55});
    const arena::Comparison comparison = arena::compare(baseline, candidate, fights, false);
    arena::ComparisonPage page = arena::comparisonPage({}, comparison, baseline, candidate);
    page.notes = {fmt::format("synthetic fights: {} a side, seed {}", fights, seed),
                  "candidate: --set raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_INFICT_DAMAGE/woundTypes/3/chance=0.15"};
    const std::string parameter = "raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_INFICT_DAMAGE/woundTypes/3/chance";
    std::vector<arena::SweepRow> rows;
    for (const double value : {0.05, 0.10, 0.15, 0.20, 0.25}) {
        const arena::SideSamples swept = drawSide(random, {77.3 - 126 * (value - 0.05), 0.30});
        rows.push_back({fmt::format("{}", value), arena::compare(baseline, swept, fights, false)});
    }
    arena::addSweep(page, parameter, arena::measureKeyed("duration_seconds"), rows);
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
