#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include "kelvaro_stats/intervals.h"
#include "kelvaro_stats/sequential.h"

namespace {

using stats::Difference;
using stats::LookState;
using stats::SequentialDesign;
using stats::SequentialTest;
using stats::Verdict;

Difference normalLook(double estimate, double standardError, long long informative = 1'000'000) {
    Difference d;
    d.estimate = estimate;
    d.standardError = standardError;
    d.informative = informative;
    return d;
}

TEST(SequentialTest, DecidesAtVillesBoundsAndItsIntervalSaysTheSame) {
    SequentialTest test({1.0});
    EXPECT_NEAR(test.changeBound(), std::log(40.0), 1e-12);
    EXPECT_NEAR(test.noChangeBound(), -std::log(40.0), 1e-12);
    EXPECT_EQ(test.look(normalLook(0.3, 1.0), 100), Verdict::UNDECIDED);
    // A million informative observations widen the standard error by next to nothing.
    const double widening = test.standardErrorUsed();
    ASSERT_GT(widening, 1.0);
    ASSERT_LT(widening, 1.00001);
    const double variance = widening * widening;
    EXPECT_NEAR(test.logRatioUp(), (0.3 - 0.5) / variance, 1e-12);
    EXPECT_NEAR(test.logRatioDown(), (-0.3 - 0.5) / variance, 1e-12);
    const double half = std::log(40.0) * variance + 0.5;
    EXPECT_NEAR(test.interval().low, 0.3 - half, 1e-12);
    EXPECT_NEAR(test.interval().high, 0.3 + half, 1e-12);

    // A fall reaching the bound: changed, and 0 just outside the interval.
    const double se = 0.4;
    const double estimate = -(std::log(40.0) * se * se * variance + 0.5) - 1e-6;
    EXPECT_EQ(test.look(normalLook(estimate, se), 200), Verdict::CHANGED);
    EXPECT_LT(test.interval().high, 0);
    EXPECT_GT(test.interval().high, -1e-5);
    EXPECT_EQ(test.look(normalLook(0.0, 0.01), 300), Verdict::CHANGED) << "a verdict stays";
    EXPECT_LT(test.interval().high, 0) << "and so does its interval";

    // A small estimate with a small error: unchanged, the interval within +-effect.
    SequentialTest calm({1.0});
    EXPECT_EQ(calm.look(normalLook(0.05, 0.2), 400), Verdict::UNCHANGED);
    EXPECT_GT(calm.interval().low, -1.0);
    EXPECT_LT(calm.interval().high, 1.0);
    EXPECT_EQ(calm.looks(), 1);

    for (const SequentialDesign bad : {SequentialDesign{0.0}, SequentialDesign{-1.0}, SequentialDesign{1.0, 0.0},
                                       SequentialDesign{1.0, 0.05, 0.05}, SequentialDesign{1.0, 0.05, 0.0},
                                       SequentialDesign{1.0, 0.05, 0.025, 1}}) {
        EXPECT_THROW(SequentialTest{bad}, std::invalid_argument);
    }
}

// A look waits for enough observations, enough of them informative, and some spread; those
// looks do not count, whatever the estimate says.
TEST(SequentialTest, ALookWaitsUntilTheSpreadCanBeEstimated) {
    struct Case {
        const char* name;
        Difference difference;
        long long observations;
        LookState state;
    };
    const Case cases[] = {
        {"before the burn-in", normalLook(50, 1), 19, LookState::BURN_IN},
        {"too few informative", normalLook(50, 1, 9), 500, LookState::TOO_FEW_INFORMATIVE},
        {"identical pairs", normalLook(0, 0), 500, LookState::NO_SPREAD},
        {"no estimate", normalLook(NAN, NAN), 500, LookState::NO_SPREAD},
        {"enough", normalLook(50, 1, 10), 20, LookState::COUNTED},
    };
    for (const Case& c : cases) {
        SequentialTest test({1.0});
        const Verdict v = test.look(c.difference, c.observations);
        EXPECT_EQ(test.lastLook(), c.state) << c.name;
        EXPECT_EQ(v == Verdict::UNDECIDED, c.state != LookState::COUNTED) << c.name;
        EXPECT_EQ(test.counted(), c.state == LookState::COUNTED) << c.name;
    }
}

TEST(SequentialTest, FewDegreesOfFreedomWidenTheStandardError) {
    EXPECT_DOUBLE_EQ(stats::studentWidening(INFINITY, 0.975), 1.0);
    EXPECT_NEAR(stats::studentWidening(10, 0.975), 2.228139 / 1.959964, 1e-6);
    // From 30 degrees of freedom on, the series for the quantile agrees with the exact one.
    for (const double freedom : {30.0, 47.5, 200.0, 5000.0}) {
        const boost::math::students_t t(freedom);
        for (const double q : {0.975, 0.99669823, 0.9995}) {
            const double z = boost::math::quantile(boost::math::normal(), q);
            EXPECT_NEAR(stats::studentWidening(freedom, q), boost::math::quantile(t, q) / z, 1e-5) << freedom << " " << q;
        }
    }
    SequentialTest test({1.0});
    Difference d = normalLook(0.1, 0.2, 10);
    d.degreesOfFreedom = 200;
    test.look(d, 300);
    EXPECT_NEAR(test.standardErrorUsed(), 0.2 * stats::studentWidening(9, 0.99669823), 1e-6)
        << "the informative observations bound the degrees of freedom";
}

// Synthetic comparisons: batches of `batch` observations a side, a look after each, at most
// `most` a side; the verdict, the observations used and whether the final interval covered the
// true difference.
enum class Data { NORMAL_PAIRS, SKEWED_PAIRS, SKEWED_INDEPENDENT, SHARES_INDEPENDENT, SPARSE_PAIRS };

struct Scenario {
    Data data;
    double change;  // true candidate minus baseline, in units of the design's effect
    int batch;
};

struct Outcome {
    Verdict verdict = Verdict::UNDECIDED;
    int observations = 0;
    bool covered = false;
};

constexpr double effect = 0.25;  // in units of the observations' spread
constexpr double shareEffect = 0.1;
constexpr int most = 1200;

double effectOf(Data data) { return data == Data::SHARES_INDEPENDENT ? shareEffect : effect; }

// Right-skewed values with mean 1 and standard deviation about 1.25, as fight durations are.
double skewed(std::mt19937_64& random, std::normal_distribution<double>& noise) {
    return std::exp(0.95 * noise(random)) / std::exp(0.95 * 0.95 / 2);
}

struct Sides {
    std::vector<double> baseline;
    std::vector<double> candidate;
};

void draw(Data data, double shift, Sides& s, std::mt19937_64& random) {
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    switch (data) {
        case Data::NORMAL_PAIRS: {
            // A pair shares most of its spread, as fights with one seed do.
            const double shared = noise(random);
            s.baseline.push_back(shared + 0.6 * noise(random));
            s.candidate.push_back(shared + 0.6 * noise(random) + shift);
            return;
        }
        case Data::SKEWED_PAIRS: {
            const double a = skewed(random, noise);
            s.baseline.push_back(a);
            s.candidate.push_back(unit(random) < 0.5 ? a + shift : skewed(random, noise) + shift);
            return;
        }
        case Data::SKEWED_INDEPENDENT:
            s.baseline.push_back(skewed(random, noise));
            s.candidate.push_back(skewed(random, noise) + shift);
            return;
        case Data::SHARES_INDEPENDENT:
            s.baseline.push_back(unit(random) < 0.45 ? 1 : 0);
            s.candidate.push_back(unit(random) < 0.45 + shift ? 1 : 0);
            return;
        case Data::SPARSE_PAIRS: {
            // A change that touches a tenth of the pairs: the others are identical, and the
            // touched ones carry ten times the change.
            const double a = skewed(random, noise);
            s.baseline.push_back(a);
            s.candidate.push_back(unit(random) < 0.1 ? skewed(random, noise) + 10 * shift : a);
            return;
        }
    }
}

Difference differenceOf(Data data, const Sides& s) {
    switch (data) {
        case Data::SKEWED_INDEPENDENT: return stats::meanDifference(s.baseline, s.candidate);
        case Data::SHARES_INDEPENDENT: {
            long long a = 0;
            long long b = 0;
            for (std::size_t i = 0; i < s.baseline.size(); ++i) {
                a += s.baseline[i] != 0 ? 1 : 0;
                b += s.candidate[i] != 0 ? 1 : 0;
            }
            const auto n = static_cast<long long>(s.baseline.size());
            return stats::proportionDifference({a, n}, {b, n});
        }
        default: return stats::pairedMeanDifference(s.baseline, s.candidate);
    }
}

Outcome runOnce(const Scenario& sc, std::mt19937_64& random) {
    SequentialTest test({effectOf(sc.data)});
    const double truth = sc.change * effectOf(sc.data);
    Sides sides;
    int n = 0;
    while (n < most && test.verdict() == Verdict::UNDECIDED) {
        for (int i = 0; i < sc.batch && n < most; ++i, ++n) draw(sc.data, truth, sides, random);
        if (n >= 2) test.look(differenceOf(sc.data, sides), n);
    }
    const auto interval = test.interval();
    return {test.verdict(), n, test.counted() && interval.low <= truth && truth <= interval.high};
}

struct Rates {
    double changed = 0;
    double unchanged = 0;
    double covered = 0;
    double meanObservations = 0;
};

Rates rates(const Scenario& s, int runs, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    Rates r;
    for (int i = 0; i < runs; ++i) {
        const Outcome o = runOnce(s, random);
        r.changed += o.verdict == Verdict::CHANGED ? 1.0 / runs : 0;
        r.unchanged += o.verdict == Verdict::UNCHANGED ? 1.0 / runs : 0;
        r.covered += o.covered ? 1.0 / runs : 0;
        r.meanObservations += static_cast<double>(o.observations) / runs;
    }
    return r;
}

std::string nameOf(const Scenario& s) {
    const char* names[] = {"normal pairs", "skewed pairs", "skewed independent samples", "independent win rates",
                           "pairs a tenth of which differ"};
    return std::string(names[static_cast<int>(s.data)]) + ", true change " + std::to_string(s.change) +
           " x the effect, a look every " + std::to_string(s.batch);
}

// With no change, "changed" stays under alpha (0.05) however small the batches: the first looks
// wait for the burn-in, and the spread's few degrees of freedom widen it. Looking after every
// observation comes close to alpha itself (Ville's bound is tight for continuous looks), so the
// bound allows for the simulation's own error: three of its standard errors.
TEST(SequentialTest, AnAAComparisonRarelyCallsAChangeHoweverOftenItLooks) {
    struct Case {
        Scenario scenario;
        int runs;
    };
    const Case cases[] = {{{Data::NORMAL_PAIRS, 0, 1}, 1000},      {{Data::SKEWED_PAIRS, 0, 2}, 600},
                          {{Data::SKEWED_INDEPENDENT, 0, 10}, 400}, {{Data::SHARES_INDEPENDENT, 0, 5}, 600},
                          {{Data::SPARSE_PAIRS, 0, 5}, 600}};
    for (const auto& [s, runs] : cases) {
        SCOPED_TRACE(nameOf(s));
        const Rates r = rates(s, runs, 21);
        EXPECT_LE(r.changed, 0.05 + 3 * std::sqrt(0.05 * 0.95 / runs)) << "alpha is 0.05";
        EXPECT_GE(r.unchanged, 0.9) << "the test ends by saying nothing changed";
    }
}

// At a true change equal to the effect, "unchanged" stays under beta (0.025) also when only a
// tenth of the pairs differ (most first batches then hold no spread at all); and the interval
// printed at the stop covers the truth at half, once and twice the effect.
TEST(SequentialTest, AChangeOfTheEffectIsFoundAndTheStoppedIntervalCoversIt) {
    for (const Data data : {Data::NORMAL_PAIRS, Data::SKEWED_INDEPENDENT, Data::SHARES_INDEPENDENT, Data::SPARSE_PAIRS}) {
        for (const double change : {0.5, 1.0, 2.0}) {
            const Scenario s{data, data == Data::SHARES_INDEPENDENT ? change : -change,
                             data == Data::SKEWED_INDEPENDENT ? 20 : 10};
            SCOPED_TRACE(nameOf(s));
            const Rates r = rates(s, 300, 22);
            EXPECT_GE(r.covered, 0.94);
            if (change >= 1) {
                EXPECT_LE(r.unchanged, 0.025 + 3 * std::sqrt(0.025 * 0.975 / 300)) << "beta is 0.025";
            }
        }
    }
}

TEST(SequentialTest, APlantedChangeNeedsFewerObservationsThanAFixedTest) {
    for (const Data data : {Data::NORMAL_PAIRS, Data::SKEWED_INDEPENDENT}) {
        const Scenario s{data, 1.5, 10};
        SCOPED_TRACE(nameOf(s));
        const Rates r = rates(s, 300, 23);
        EXPECT_GE(r.changed, 0.97);
        // One observation's standard deviation, as fixedSampleSize wants it.
        const double sd = data == Data::NORMAL_PAIRS ? 0.6 * std::sqrt(2.0) : 1.25 * std::sqrt(2.0);
        const double fixed = stats::fixedSampleSize({effect, 0.05, 0.025}, sd);
        EXPECT_LT(r.meanObservations, 0.6 * fixed) << "a fixed test needs " << fixed;
    }
}

// Identical sides give identical pairs: no spread, so no evidence either way.
TEST(SequentialTest, IdenticalPairsDecideNothing) {
    SequentialTest test({effect});
    std::mt19937_64 random(24);
    std::normal_distribution<double> noise(0, 1);
    std::vector<double> values;
    for (int n = 1; n <= 300; ++n) {
        values.push_back(noise(random));
        if (n >= 2) test.look(stats::pairedMeanDifference(values, values), n);
    }
    EXPECT_EQ(test.verdict(), Verdict::UNDECIDED);
    EXPECT_EQ(test.lastLook(), LookState::TOO_FEW_INFORMATIVE);
    EXPECT_FALSE(test.counted());
}

TEST(SequentialTest, FixedSampleSizeIsTheTextbookOne) {
    // (1.959964 + 1.644854)^2 = 12.995 observations per unit of (sd / effect)^2.
    EXPECT_EQ(stats::fixedSampleSize({1.0, 0.05, 0.05}, 1.0), 13);
    EXPECT_EQ(stats::fixedSampleSize({0.1, 0.05, 0.05}, 1.0), 1300);
    // (1.959964 + 1.959964)^2 = 15.37 with beta 0.025.
    EXPECT_EQ(stats::fixedSampleSize({1.0}, 1.0), 16);
}

}  // namespace
