// What the sensitivity search costs and what it finds, on synthetic functions of 160 values whose
// effects are known (a few large, more small, most none), side by side in one run:
//  1. the search (groups screened, then values refined) against every value alone refined the
//     same way (no group screened): the samples each spends, its stages, and its verdicts checked
//     against the truth: a value of effect 0 never placed, one at twice the threshold or more
//     never "no effect", placed intervals holding the truth;
//  2. in two kinds of noise: noise that common samples share and a little of each point's own
//     (pairs cancel most of it), and noise like fights' (a moved value changes a sample's whole
//     course with some chance, and a changed course draws its noise afresh);
//  3. pairing against independent sides on the same samples a point: how much narrower the
//     paired intervals are (the median over values of the width ratio);
//  4. the search's own CPU time, the evaluations left out.
// Run: bench_sensitivity_search [function seeds, default 4]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../tests/support/sensitivity_synthetic.h"
#include "kelvaro_sensitivity/sensitivity.h"

namespace {

using sensitivity::Verdict;
using synthetic::keyOf;
using synthetic::uniform;

constexpr double threshold = 0.2;

// Files of 50, 40, 30, 25 and 15 values, in actions of two to six. Spread: a tenth of the values
// move the measure by 0.5 to 3 (either sign), three tenths by 0.02 to 0.15, the rest not at all.
// Concentrated: only the first file's values do, as often and as much. Fight-like noise: a moved
// value changes 2% to 30% of the samples, a changed sample's noise fresh with a spread of 9 (the
// pairs of a one-value change then differ by about 4 to 7, as fights' do).
synthetic::Diverging function(std::uint64_t seed, bool concentrated, bool fightLike) {
    synthetic::Diverging f;
    f.linear.seed = seed;
    std::vector<double> effects;
    const int files[] = {50, 40, 30, 25, 15};
    for (int file = 0; file < 5; ++file) {
        int action = 0;
        for (int k = 0; k < files[file]; ++action) {
            const int size = std::min(files[file] - k, 2 + static_cast<int>(uniform(keyOf({seed, 1, std::uint64_t(k)})) * 5));
            for (int i = 0; i < size; ++i, ++k) {
                const auto j = static_cast<std::uint64_t>(f.linear.values.size());
                const double value = 0.05 + 0.9 * uniform(keyOf({seed, 2, j}));
                const std::string name = fmt::format("file{}.json", file);
                f.linear.values.push_back({fmt::format("{}:/A{}/{}", name, action, i), value, 0.1 * value, 0.1 * value,
                                           {name, fmt::format("A{}", action)}});
                const double kind = uniform(keyOf({seed, 3, j}));
                const double size = uniform(keyOf({seed, 4, j}));
                const double sign = uniform(keyOf({seed, 5, j})) < 0.5 ? -1 : 1;
                const bool moves = !concentrated || file == 0;
                effects.push_back(!moves ? 0 : kind < 0.1 ? sign * (0.5 + 2.5 * size) : kind < 0.4 ? sign * (0.02 + 0.13 * size) : 0);
                f.flip.push_back(0.02 + 0.28 * uniform(keyOf({seed, 6, j})));
            }
        }
    }
    f.linear.effects = {effects};
    f.linear.base = {76};
    f.linear.shared = {25};
    f.linear.independent = {fightLike ? 0.0 : 1.0};
    f.spread = fightLike ? 9 : 0;
    return f;
}

struct Tally {
    long long spent = 0;
    int stages = 0;
    int placed = 0;
    int none = 0;
    int undecided = 0;
    int wrong = 0;
    int missed = 0;  // placed intervals that miss the truth
    double seconds = 0;
};

Tally tallied(synthetic::Diverging& f, const sensitivity::Settings& settings, bool fightLike) {
    const std::vector<sensitivity::Measure> measures{{"duration", threshold}};
    double evaluating = 0;
    const sensitivity::Evaluate evaluate = [&](const std::vector<sensitivity::Request>& requests) {
        const auto start = std::clock();
        auto answers = fightLike ? f(requests) : f.linear(requests);
        evaluating += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        return answers;
    };
    const auto start = std::clock();
    const auto result = sensitivity::rank(f.linear.values, measures, settings, evaluate);
    Tally t{result.spent, static_cast<int>(result.stages.size())};
    t.seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC - evaluating;
    for (std::size_t v = 0; v < result.effects.size(); ++v) {
        const auto& e = result.effects[v][0];
        const double truth = f.linear.effects[0][v];
        t.placed += e.verdict == Verdict::PLACED;
        t.none += e.verdict == Verdict::NO_EFFECT;
        t.undecided += e.verdict == Verdict::UNDECIDED;
        t.wrong += (e.verdict == Verdict::PLACED && truth == 0) ||
                   (e.verdict == Verdict::NO_EFFECT && std::abs(truth) >= 2 * threshold);
        t.missed += e.verdict == Verdict::PLACED && (truth < e.low || truth > e.high);
    }
    return t;
}

double widthRatio(synthetic::Diverging& f, bool fightLike) {
    const std::vector<sensitivity::Measure> measures{{"duration", threshold}};
    const sensitivity::Evaluate evaluate = [&](const std::vector<sensitivity::Request>& requests) {
        return fightLike ? f(requests) : f.linear(requests);
    };
    sensitivity::Settings apart;
    apart.paired = false;
    apart.budget = 1LL << 40;
    sensitivity::Settings paired = apart;
    paired.paired = true;
    const auto a = sensitivity::oneAtATime(f.linear.values, measures, 1000, paired, evaluate);
    const auto b = sensitivity::oneAtATime(f.linear.values, measures, 1000, apart, evaluate);
    std::vector<double> ratios;
    for (std::size_t v = 0; v < a.effects.size(); ++v) {
        ratios.push_back((b.effects[v][0].high - b.effects[v][0].low) / (a.effects[v][0].high - a.effects[v][0].low));
    }
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}

void row(const char* name, const Tally& t) {
    std::printf("  %-26s %9lld %6d %6d %6d %9d %5d %7d %8.3f\n", name, t.spent, t.stages, t.placed, t.none, t.undecided,
                t.wrong, t.missed, t.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 4;
    for (const bool fightLike : {false, true}) {
        for (const bool concentrated : {false, true}) {
            std::printf("%s, %s noise; 160 values, threshold %.1f\n",
                        concentrated ? "effects in one file" : "effects in every file",
                        fightLike ? "fight-like" : "shared plus a little own", threshold);
            std::printf("  %-26s %9s %6s %6s %6s %9s %5s %7s %8s\n", "seed, design", "samples", "stages", "placed",
                        "none", "undecided", "wrong", "missed", "CPU s");
            for (int s = 1; s <= seeds; ++s) {
                auto f = function(static_cast<std::uint64_t>(s), concentrated, fightLike);
                sensitivity::Settings screened;
                screened.budget = 100000000;
                sensitivity::Settings alone = screened;
                alone.patterns = 1000;
                const Tally a = tallied(f, screened, fightLike);
                const Tally b = tallied(f, alone, fightLike);
                row(fmt::format("{}, groups screened", s).c_str(), a);
                row(fmt::format("{}, every value alone", s).c_str(), b);
                std::printf("  %-26s %9.3f of the samples; paired intervals %.1f times narrower (median, 1000 samples a point)\n",
                            "", static_cast<double>(a.spent) / static_cast<double>(b.spent), widthRatio(f, fightLike));
            }
        }
    }
}
