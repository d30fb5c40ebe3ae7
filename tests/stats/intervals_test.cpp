/*
 * Checks the statistics in two ways: against worked values, and by simulating many samples whose
 * true difference is known. For the second way coverage calls a test's draw function once per
 * sample and returns the share of intervals that hold the truth, which must lie between
 * lowestCoverage and highestCoverage. A Difference is the second argument minus the first,
 * candidate minus baseline, so the truth given to coverage must have the same sign. The last test
 * lists inputs that must be refused with an exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvaro_stats/intervals.h"

namespace {

using stats::Difference;

// Coverage of a 95% interval over many synthetic samples whose true difference is known.
// 2000 samples give a standard error of about 0.005, so the band is four of them wide on
// each side of 0.95: a correct interval passes essentially always.
constexpr int samples = 2000;
constexpr double lowestCoverage = 0.93;
// The upper bound matters as much as the lower: an interval that is far too wide would cover the
// truth nearly every time and look good without it.
constexpr double highestCoverage = 0.97;

double coverage(std::uint64_t seed, double truth, const std::function<Difference(std::mt19937_64&)>& draw) {
    // One generator runs through all the samples, so they differ from each other, while the fixed
    // seed makes a run repeatable.
    std::mt19937_64 random(seed);
    int covered = 0;
    for (int i = 0; i < samples; ++i) {
        const Difference d = draw(random);
        // The ends belong to the interval, so one that has shrunk to a single point still covers a
        // truth equal to it.
        if (d.low <= truth && truth <= d.high) ++covered;
    }
    return static_cast<double>(covered) / samples;
}

TEST(ProportionIntervals, MatchPublishedValues) {
    // Newcombe's worked examples of the Wilson interval and of his hybrid score interval.
    struct Case {
        stats::Count count;
        double low;
        double high;
    };
    for (const Case& c : std::vector<Case>{{{81, 263}, 0.2553, 0.3662}, {{15, 148}, 0.0624, 0.1605},
                                           {{0, 20}, 0.0, 0.1611}, {{1, 29}, 0.0061, 0.1718}}) {
        SCOPED_TRACE(std::to_string(c.count.successes) + "/" + std::to_string(c.count.trials));
        const auto interval = stats::proportionInterval(c.count);
        // Half a unit of the fourth decimal, the precision the expected values are given in.
        EXPECT_NEAR(interval.low, c.low, 5e-5);
        EXPECT_NEAR(interval.high, c.high, 5e-5);
    }
    const Difference d = stats::proportionDifference({48, 80}, {56, 70});
    // 56/70 - 48/80 = 0.8 - 0.6.
    EXPECT_NEAR(d.estimate, 0.2, 1e-12);
    EXPECT_NEAR(d.low, 0.0524, 5e-5);
    EXPECT_NEAR(d.high, 0.3339, 5e-5);
    const Difference small = stats::proportionDifference({3, 10}, {9, 10});
    // The estimate is 0.9 - 0.3 = 0.6, yet the interval reaches 0.43 below it and only 0.21 above:
    // it is not symmetric, so both ends need checking.
    EXPECT_NEAR(small.low, 0.1705, 5e-5);
    EXPECT_NEAR(small.high, 0.8090, 5e-5);
    // Without trials nothing is known, and the answer is the whole range from 0 to 1 instead of a
    // division by zero.
    const auto none = stats::proportionInterval({0, 0});
    EXPECT_EQ(none.low, 0);
    EXPECT_EQ(none.high, 1);
}

TEST(ProportionIntervals, TestsSayWhenSidesAgree) {
    const Difference same = stats::proportionDifference({0, 100}, {0, 100});
    EXPECT_EQ(same.pValue, 1);
    // The plain formula p(1 - p)/n gives 0 when no trial succeeds, which would claim certainty
    // from 100 trials.
    EXPECT_GT(same.standardError, 0) << "a rare event still has some uncertainty";
    EXPECT_LT(stats::proportionDifference({40, 100}, {70, 100}).pValue, 0.001);
    // McNemar's exact test: 2 pairs one way, 10 the other; 2 * P(X <= 2) for X ~ B(12, 1/2).
    const Difference paired = stats::pairedProportionDifference({30, 2, 10, 58});
    // 1, 12 and 66 are the ways to choose 0, 1 and 2 of 12, and 4096 is 2 to the 12th; the result
    // is about 0.0386.
    EXPECT_NEAR(paired.pValue, 2.0 * (1 + 12 + 66) / 4096, 1e-12);
    // The counts are both, baseline only, candidate only and neither, so the estimate is (10 - 2)
    // / 100.
    EXPECT_NEAR(paired.estimate, 0.08, 1e-12);
    // No pair disagrees, so there is nothing to test and the p-value is 1.
    EXPECT_EQ(stats::pairedProportionDifference({5, 0, 0, 5}).pValue, 1);
}

TEST(ProportionIntervals, CoverTheTrueDifferenceOfIndependentSamples) {
    struct Case {
        int na;
        double pa;
        int nb;
        double pb;
    };
    // The last case expects only 1.8 successes of 60 on the first side, where simple normal
    // intervals tend to fail.
    for (const Case& c : std::vector<Case>{{30, 0.5, 30, 0.5}, {100, 0.1, 100, 0.2}, {400, 0.43, 400, 0.57},
                                           {60, 0.03, 60, 0.08}}) {
        SCOPED_TRACE(std::to_string(c.na) + " at " + std::to_string(c.pa) + " against " + std::to_string(c.nb) +
                     " at " + std::to_string(c.pb));
        const double covered = coverage(11, c.pb - c.pa, [&c](std::mt19937_64& random) {
            std::binomial_distribution<long long> a(c.na, c.pa);
            std::binomial_distribution<long long> b(c.nb, c.pb);
            const long long xa = a(random);
            const long long xb = b(random);
            return stats::proportionDifference({xa, c.na}, {xb, c.nb});
        });
        EXPECT_GE(covered, lowestCoverage);
        EXPECT_LE(covered, highestCoverage);
    }
}

TEST(ProportionIntervals, CoverTheTrueDifferenceOfPairs) {
    // Chances of: yes on both sides, only the baseline, only the candidate, neither.
    struct Case {
        int n;
        std::vector<double> cells;
    };
    for (const Case& c : std::vector<Case>{{100, {0.3, 0.1, 0.15, 0.45}},
                                           {200, {0.4, 0.05, 0.05, 0.5}},
                                           {60, {0.1, 0.02, 0.08, 0.8}}}) {
        SCOPED_TRACE(std::to_string(c.n) + " pairs");
        // Pairs that agree cancel out, so the true difference is candidate only minus baseline
        // only: 0.15 - 0.1 = 0.05 in the first case.
        const double covered = coverage(12, c.cells[2] - c.cells[1], [&c](std::mt19937_64& random) {
            std::discrete_distribution<int> cell(c.cells.begin(), c.cells.end());
            long long counts[4] = {0, 0, 0, 0};
            // The distribution returns an index from 0 to 3 in the order of the cells, which is
            // also the order of the counts passed on. Drawing one cell per pair keeps the two
            // sides correlated.
            for (int i = 0; i < c.n; ++i) ++counts[cell(random)];
            return stats::pairedProportionDifference({counts[0], counts[1], counts[2], counts[3]});
        });
        EXPECT_GE(covered, lowestCoverage);
        EXPECT_LE(covered, highestCoverage);
    }
    // Read by position, the pairs are yes/yes, yes/no, no/yes, no/no and yes/no, which gives the
    // four counts below.
    const auto pairs = stats::countPairs({true, true, false, false, true}, {true, false, true, false, false});
    EXPECT_EQ(pairs.both, 1);
    EXPECT_EQ(pairs.baselineOnly, 2);
    EXPECT_EQ(pairs.candidateOnly, 1);
    EXPECT_EQ(pairs.neither, 1);
}

TEST(MeanIntervals, MatchTheTextbookT) {
    // Equal sizes and variances: Welch's degrees of freedom are 2n - 2 = 18, t(0.975, 18) = 2.100922.
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 1; i <= 10; ++i) {
        a.push_back(i);
        b.push_back(i + 2);
    }
    const Difference d = stats::meanDifference(a, b);
    // The variance of 1 to 10 is 82.5 / 9 = 55/6, and adding 2 to each value leaves it unchanged,
    // so both samples share it.
    const double se = std::sqrt(2 * (55.0 / 6) / 10);
    EXPECT_NEAR(d.estimate, 2, 1e-12);
    EXPECT_NEAR(d.standardError, se, 1e-12);
    EXPECT_NEAR(d.high - d.estimate, 2.100922 * se, 1e-5);
    // Differences 1, 2, 0, 3: mean 1.5, standard deviation sqrt(5/3), t(0.975, 3) = 3.182446.
    const Difference p = stats::pairedMeanDifference(std::vector<double>{1, 2, 3, 4}, std::vector<double>{2, 4, 3, 7});
    EXPECT_NEAR(p.estimate, 1.5, 1e-12);
    // The standard error is sqrt(5/3 / 4), about 0.645, so the lower end is near -0.55: with four
    // pairs the interval still includes 0.
    EXPECT_NEAR(p.low, 1.5 - 3.182446 * std::sqrt(5.0 / 3 / 4), 1e-5);
    EXPECT_NEAR(p.baseline, 2.5, 1e-12);
    EXPECT_NEAR(p.candidate, 4, 1e-12);
}

TEST(MeanIntervals, WithoutSpreadTheDifferenceIsKnownExactly) {
    // The parentheses matter: this is four values of 5, whereas braces would make a list of 4 and
    // 5.
    const std::vector<double> five(4, 5.0);
    const std::vector<double> seven(4, 7.0);
    const Difference same = stats::meanDifference(five, five);
    // With no spread the test statistic would divide by zero. Equal means must give a p-value of
    // 1, and different ones, as below, a p-value of 0.
    EXPECT_EQ(same.pValue, 1);
    EXPECT_EQ(same.low, 0);
    const Difference apart = stats::pairedMeanDifference(five, seven);
    EXPECT_EQ(apart.pValue, 0);
    EXPECT_EQ(apart.low, 2);
    EXPECT_EQ(apart.high, 2);
}

TEST(MeanIntervals, CoverTheTrueDifference) {
    struct Case {
        std::string name;
        double truth;
        std::function<Difference(std::mt19937_64&)> draw;
    };
    const auto normalSample = [](std::mt19937_64& random, int n, double mean, double sd) {
        // The distribution is made anew on each call because it may keep a spare value between
        // draws; this way a sample depends on the generator alone.
        std::normal_distribution<double> value(mean, sd);
        std::vector<double> values(n);
        for (double& v : values) v = value(random);
        return values;
    };
    const auto exponentialSample = [](std::mt19937_64& random, int n, double mean) {
        // The distribution takes a rate, the inverse of the mean.
        std::exponential_distribution<double> value(1 / mean);
        std::vector<double> values(n);
        for (double& v : values) v = value(random);
        return values;
    };
    const std::vector<Case> cases{
        {"unequal normal samples", 1.0,
         [&](std::mt19937_64& r) { return stats::meanDifference(normalSample(r, 10, 0, 1), normalSample(r, 30, 1, 3)); }},
        {"skewed durations", -8.0,
         [&](std::mt19937_64& r) {
             // An exponential's standard deviation equals its mean, so the samples are strongly
             // skewed with spreads of 70 and 62; 150 values a side let the t interval hold up
             // anyway.
             return stats::meanDifference(exponentialSample(r, 150, 70), exponentialSample(r, 150, 62));
         }},
        {"correlated pairs", -5.0,
         [&](std::mt19937_64& r) {
             const auto base = normalSample(r, 20, 70, 15);
             auto cand = normalSample(r, 20, -5, 5);
             // Until here cand holds only the changes, with mean -5 and spread 5. Adding the
             // baseline makes real pairs, and the baseline's spread of 15 cancels in their
             // differences.
             for (std::size_t i = 0; i < cand.size(); ++i) cand[i] += base[i];
             return stats::pairedMeanDifference(base, cand);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double covered = coverage(13, c.truth, c.draw);
        EXPECT_GE(covered, lowestCoverage);
        EXPECT_LE(covered, highestCoverage);
    }
}

// Fights of random length whose counter chance varies from fight to fight: the counters of one
// fight are correlated, so only the fights are independent units.
struct ClusteredFights {
    std::vector<double> counters;
    std::vector<double> attacks;
};

// With lengths null each fight draws its own length; otherwise fight i takes lengths[i], so the
// vector must hold at least n values.
ClusteredFights drawFights(std::mt19937_64& random, int n, double meanChance, const std::vector<double>* lengths) {
    // Shape 4 and scale meanChance / 4 give a mean of meanChance and a standard deviation of half
    // that: 0.04 for a chance of 0.08.
    std::gamma_distribution<double> spread(4.0, meanChance / 4.0);
    std::poisson_distribution<int> length(50);
    ClusteredFights fights;
    for (int i = 0; i < n; ++i) {
        // The added 1 rules out a fight without attacks, so a drawn length is at least 1 and 51 on
        // average.
        const double attacks = lengths ? (*lengths)[i] : 1.0 + length(random);
        // The gamma distribution has no upper limit, but a binomial chance must not exceed 1,
        // hence the cap.
        std::binomial_distribution<int> counters(static_cast<int>(attacks), std::min(1.0, spread(random)));
        fights.attacks.push_back(attacks);
        fights.counters.push_back(counters(random));
    }
    return fights;
}

TEST(RatioIntervals, CoverTheTrueRateOfClusteredEvents) {
    // The true rate is the mean chance (capped chances shift it by far less than the band).
    const double truth = 100 * (0.08 - 0.066);
    // The 100 passed to ratioDifference gives counters per hundred attacks, so the truth is on
    // that scale too: 1.4.
    const double independent = coverage(14, truth, [](std::mt19937_64& r) {
        const auto a = drawFights(r, 100, 0.066, nullptr);
        const auto b = drawFights(r, 100, 0.08, nullptr);
        return stats::ratioDifference({a.counters, a.attacks}, {b.counters, b.attacks}, 100);
    });
    EXPECT_GE(independent, lowestCoverage);
    EXPECT_LE(independent, highestCoverage);
    // Pairs share their fight's length.
    const double paired = coverage(15, truth, [](std::mt19937_64& r) {
        const auto a = drawFights(r, 80, 0.066, nullptr);
        // Must come after a is drawn, since it reuses those lengths; the chances are still drawn
        // separately for each side.
        const auto b = drawFights(r, 80, 0.08, &a.attacks);
        return stats::pairedRatioDifference({a.counters, a.attacks}, {b.counters, b.attacks}, 100);
    });
    EXPECT_GE(paired, lowestCoverage);
    EXPECT_LE(paired, highestCoverage);
}

TEST(Intervals, RefuseWhatCannotBeEstimated) {
    const std::vector<double> one{1};
    const std::vector<double> two{1, 2};
    const std::vector<double> three{1, 2, 3};
    const std::vector<double> zeros{0, 0};
    // A single value has no spread to estimate. The unequal sizes are not the reason: independent
    // samples of 10 and 30 are accepted above.
    EXPECT_THROW(stats::meanDifference(one, two), std::invalid_argument);
    // Pairs are matched by position, so both sides need the same number of values.
    EXPECT_THROW(stats::pairedMeanDifference(two, three), std::invalid_argument);
    // The exposures on one side add up to zero, so its rate would divide by zero.
    EXPECT_THROW(stats::ratioDifference({two, zeros}, {two, two}), std::invalid_argument);
    // Here the events and the exposures of one side differ in number; in the next check each side
    // is consistent but the two sides don't pair up.
    EXPECT_THROW(stats::ratioDifference({two, three}, {two, two}), std::invalid_argument);
    EXPECT_THROW(stats::pairedRatioDifference({two, two}, {three, three}), std::invalid_argument);
    EXPECT_THROW(stats::meanDifference(two, two, 1.5), std::invalid_argument);
    EXPECT_THROW(stats::countPairs({true}, {}), std::invalid_argument);
}

}  // namespace
