#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include <boost/math/distributions/normal.hpp>

#include "kelvaro_stats/intervals.h"
#include "kelvaro_stats/power.h"

namespace {

TEST(MinimumDetectable, IsTheTextbookOne) {
    // (1.959964 + 0.841621) standard errors at level 0.05 and power 0.8.
    EXPECT_NEAR(stats::minimumDetectable(1.0, 0.05), 2.801585, 1e-6);
    EXPECT_NEAR(stats::minimumDetectable(0.5, 0.05 / 10, 0.9), 0.5 * (2.807034 + 1.281552), 1e-6);
    // Student's t with 10 degrees of freedom: 2.228139 + 0.879058.
    EXPECT_NEAR(stats::minimumDetectable(1.0, 0.05, 0.8, 10), 3.107197, 1e-6);
    EXPECT_EQ(stats::minimumDetectable(0.0, 0.05), 0.0);
    EXPECT_THROW(stats::minimumDetectable(1.0, 0.0), std::invalid_argument);
    EXPECT_THROW(stats::minimumDetectable(1.0, 0.05, 1.0), std::invalid_argument);
    EXPECT_THROW(stats::minimumDetectable(1.0, 0.05, 0.8, 0), std::invalid_argument);
}

// Paired samples whose true difference is the smallest detectable one, computed from the spread
// of the samples themselves: a test at that level finds it in about 80% of them.
TEST(MinimumDetectable, IsFoundWithThePowerItPromises) {
    constexpr int samples = 2000;
    constexpr int n = 60;
    constexpr double level = 0.05 / 20;
    const double se = 1.0 / std::sqrt(static_cast<double>(n));
    const double truth = stats::minimumDetectable(se, level, 0.8, n - 1);
    std::mt19937_64 random(41);
    std::normal_distribution<double> noise(0, 1);
    double found = 0;
    for (int s = 0; s < samples; ++s) {
        std::vector<double> a(n);
        std::vector<double> b(n);
        for (int i = 0; i < n; ++i) {
            a[i] = noise(random);
            b[i] = a[i] + truth + noise(random);
        }
        found += stats::pairedMeanDifference(a, b).pValue <= level ? 1.0 / samples : 0;
    }
    EXPECT_NEAR(found, 0.8, 0.03) << "2000 samples know it to 0.009";
}

// A rare count: one fight in 200 has one event on both sides, and a change adds events to a few
// fights. The spread the pairs show is next to none, so the textbook figure (at the freedom of the
// few pairs that differed) is far off; the whole counts' own spread gives a change that the test
// finds with the power promised, and half of it is found far less often.
TEST(MinimumDetectable, ARareCountIsJudgedByTheSpreadItsChangeMustCarry) {
    constexpr int n = 400;
    constexpr double level = 0.05 / 4 / 40;
    const double k = stats::minimumDetectable(1, level, 0.8, n - 1);
    // Two pairs of 400 differ by one: the spread seen, and the textbook's figure at one freedom.
    std::vector<double> a(n, 0.0);
    std::vector<double> b(n, 0.0);
    b[3] = 1;
    a[7] = 1;
    const stats::Difference seen = stats::pairedMeanDifference(a, b);
    const double textbook = stats::minimumDetectable(seen.standardError, level, 0.8, 1);
    EXPECT_GT(textbook, 5) << "the figure the few differing pairs give";
    const double change = stats::minimumDetectableCount(textbook, seen.standardError, level, 0.8, n - 1, n, 1);
    EXPECT_NEAR(change, k * k / (n + k * k), 1e-12);
    EXPECT_LT(change, 0.1);

    std::mt19937_64 random(43);
    std::bernoulli_distribution rare(1.0 / 200);
    const auto power = [&](double extra) {
        std::bernoulli_distribution added(extra);
        constexpr int samples = 2000;
        double found = 0;
        for (int s = 0; s < samples; ++s) {
            for (int i = 0; i < n; ++i) {
                a[static_cast<std::size_t>(i)] = rare(random) ? 1 : 0;
                b[static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(i)] + (added(random) ? 1 : 0);
            }
            found += stats::pairedMeanDifference(a, b).pValue <= level ? 1.0 / samples : 0;
        }
        return found;
    };
    // The t test on so few whole counts, this far out in the tail, is a little kinder than the
    // normal figures say: at least the power promised (2000 samples know it to 0.01), not much more.
    const double atTheFigure = power(change);
    EXPECT_GE(atTheFigure, 0.78);
    EXPECT_LE(atTheFigure, 0.97);
    EXPECT_LT(power(change / 2), 0.3) << "half the change is mostly missed: the figure is not too large";
}

// A common count keeps the figure its own spread gives; a rate's step is 100 over its exposure.
TEST(MinimumDetectable, ACommonCountKeepsItsOwnSpreadsFigure) {
    const double observed = stats::minimumDetectable(0.1, 0.001, 0.8, 300);
    EXPECT_EQ(stats::minimumDetectableCount(observed, 0.1, 0.001, 0.8, 399, 400, 1), observed);
    const double k = stats::minimumDetectable(1, 0.001, 0.8, 399);
    const double few = stats::minimumDetectable(1e-4, 0.001, 0.8, 1);
    EXPECT_NEAR(stats::minimumDetectableCount(few, 1e-4, 0.001, 0.8, 399, 400, 2.5), 2.5 * k * k / (400 + k * k), 1e-12)
        << "a rate per 100 of 40 attacks a fight moves in steps of 2.5";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(stats::minimumDetectableCount(nan, 0, 0.001, 0.8, 399, 400, 1))) << "no spread to judge by";
    EXPECT_THROW(stats::minimumDetectableCount(nan, 0, 0.001, 0.8, 399, 0, 1), std::invalid_argument);
}

}  // namespace
