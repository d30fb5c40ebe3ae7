#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "kelvaro_stats/estimates.h"

namespace {

TEST(Estimates, TheMeanIntervalIsStudentsT) {
    const std::vector<double> values{1, 2, 3, 4};
    const auto i = stats::meanInterval(values);
    EXPECT_DOUBLE_EQ(i.estimate, 2.5);
    // sd = sqrt(5/3), t(3, 0.975) = 3.182446
    const double half = 3.182446305284263 * std::sqrt(5.0 / 3) / 2;
    EXPECT_NEAR(i.low, 2.5 - half, 1e-9);
    EXPECT_NEAR(i.high, 2.5 + half, 1e-9);
    EXPECT_THROW(stats::meanInterval(std::vector<double>{1}), std::invalid_argument);
}

// Over many samples from known distributions the 95% intervals hold the true value about
// 95% of the time: a mean, and a rate of events over an exposure that varies per unit.
TEST(Estimates, IntervalsCoverTheTrueValueAtTheirLevel) {
    std::mt19937_64 random(11);
    std::normal_distribution<double> normal(10, 4);
    std::poisson_distribution<int> attacks(40);
    int meanCovered = 0;
    int rateCovered = 0;
    constexpr int runs = 2000;
    for (int r = 0; r < runs; ++r) {
        std::vector<double> values(30);
        for (auto& v : values) v = normal(random);
        const auto mean = stats::meanInterval(values);
        meanCovered += mean.low <= 10 && 10 <= mean.high;
        std::vector<double> events(30);
        std::vector<double> exposure(30);
        for (std::size_t i = 0; i < events.size(); ++i) {
            exposure[i] = attacks(random);
            events[i] = std::binomial_distribution<int>(static_cast<int>(exposure[i]), 0.15)(random);
        }
        const auto rate = stats::ratioInterval({events, exposure}, 100);
        rateCovered += rate.low <= 15 && 15 <= rate.high;
    }
    EXPECT_NEAR(meanCovered / double(runs), 0.95, 0.015);
    EXPECT_NEAR(rateCovered / double(runs), 0.95, 0.015);
}

}  // namespace
