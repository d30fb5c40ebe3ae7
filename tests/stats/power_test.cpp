#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
