/*
 * Checks the Holm and Benjamini-Hochberg adjustments in two ways: against values worked out by
 * hand, and by simulation against the error rates they are meant to keep. familyRates draws
 * synthetic families whose truth is known and averages the outcomes, and two tests hold those
 * averages to bounds. The last test does the same for families of unequal size that split one
 * level. The generators are seeded with constants, so a rerun of the same build draws the same
 * values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include <boost/math/distributions/normal.hpp>

#include "kelvaro_stats/multiple.h"

namespace {

TEST(MultipleComparisons, AdjustedValuesMatchHandComputedOnes) {
    struct Case {
        std::vector<double> p;
        std::vector<double> holm;
        std::vector<double> bh;
    };
    // Holm multiplies the k-th smallest of n values by n - k + 1 and keeps a running maximum: the
    // first row gives 0.05, 0.08, 0.09, 0.08, 0.05, so the last two rise to 0.09. BH multiplies by
    // n / k and keeps a running minimum from the largest down: the tied 0.04s give 0.08 and 0.16 /
    // 3, and both take the smaller.
    const std::vector<Case> cases{
        {{0.01, 0.02, 0.03, 0.04, 0.05}, {0.05, 0.08, 0.09, 0.09, 0.09}, {0.05, 0.05, 0.05, 0.05, 0.05}},
        // Unsorted, with a tie and a value that caps at 1.
        {{0.04, 0.001, 0.5, 0.04}, {0.12, 0.004, 0.5, 0.12}, {0.16 / 3, 0.004, 0.5, 0.16 / 3}},
        {{0.3}, {0.3}, {0.3}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        const auto holm = stats::holmAdjusted(c.p);
        const auto bh = stats::benjaminiHochbergAdjusted(c.p);
        // Fatal on a mismatch, since the loop below indexes both results by the positions of p.
        ASSERT_EQ(holm.size(), c.p.size());
        ASSERT_EQ(bh.size(), c.p.size());
        for (std::size_t i = 0; i < c.p.size(); ++i) {
            EXPECT_NEAR(holm[i], c.holm[i], 1e-12) << "Holm, value " << i;
            EXPECT_NEAR(bh[i], c.bh[i], 1e-12) << "BH, value " << i;
        }
    }
    // 2 * 0.6 is 1.2, which the cap brings to exactly 1.
    EXPECT_EQ(stats::holmAdjusted(std::vector<double>{0.6, 0.7})[0], 1.0);
}

// Families of 20 measures of which 5 truly changed: z-statistics N(0, 1) for the unchanged
// and N(3.5, 1) for the changed, two-sided p-values.
struct FamilyRates {
    double anyFalseCall = 0;      // family-wise error rate
    double falseShare = 0;        // false discovery rate
    double anyFalseUncorrected = 0;
    double foundShare = 0;        // of the changed measures, found
};

FamilyRates familyRates(bool holm) {
    constexpr int families = 2000;
    constexpr int unchanged = 15;
    constexpr int changed = 5;
    constexpr double alpha = 0.05;
    // Both corrections start from the same seed and so judge the same p-values, which makes their
    // found shares comparable family by family.
    std::mt19937_64 random(31);
    std::normal_distribution<double> noise(0, 1);
    const boost::math::normal normal;
    FamilyRates rates;
    for (int f = 0; f < families; ++f) {
        std::vector<double> p;
        for (int m = 0; m < unchanged + changed; ++m) {
            const double z = noise(random) + (m < unchanged ? 0 : 3.5);
            // The complement computes the upper tail directly; 1 - cdf would lose its digits for a
            // large |z|.
            p.push_back(2 * boost::math::cdf(boost::math::complement(normal, std::abs(z))));
        }
        const auto adjusted = holm ? stats::holmAdjusted(p) : stats::benjaminiHochbergAdjusted(p);
        int falseCalls = 0;
        int found = 0;
        bool rawFalse = false;
        for (int m = 0; m < unchanged + changed; ++m) {
            if (m < unchanged) {
                falseCalls += adjusted[m] <= alpha ? 1 : 0;
                rawFalse = rawFalse || p[m] <= alpha;
            } else {
                found += adjusted[m] <= alpha ? 1 : 0;
            }
        }
        const int calls = falseCalls + found;
        rates.anyFalseCall += falseCalls > 0 ? 1.0 / families : 0;
        // A family without calls adds 0, which also avoids 0 / 0; one false call among four adds
        // 0.25 / families.
        rates.falseShare += calls > 0 ? static_cast<double>(falseCalls) / calls / families : 0;
        rates.anyFalseUncorrected += rawFalse ? 1.0 / families : 0;
        rates.foundShare += static_cast<double>(found) / changed / families;
    }
    return rates;
}

TEST(MultipleComparisons, HolmKeepsTheFamilyWiseErrorRate) {
    const FamilyRates r = familyRates(true);
    EXPECT_LE(r.anyFalseCall, 0.065) << "alpha is 0.05; 2000 families know it to 0.005";
    // With 15 unchanged measures the expected share is 1 - 0.95^15, about 0.54.
    EXPECT_GE(r.anyFalseUncorrected, 0.4) << "without a correction most families hold a false call";
    EXPECT_GE(r.foundShare, 0.6) << "the real changes are still found";
}

TEST(MultipleComparisons, BenjaminiHochbergKeepsTheFalseDiscoveryRate) {
    const FamilyRates r = familyRates(false);
    // For independent measures BH holds the rate at alpha times the unchanged share, here 0.0375;
    // the rest is room for simulation error.
    EXPECT_LE(r.falseShare, 0.05 * 15 / 20 + 0.015);
    EXPECT_GE(r.foundShare, familyRates(true).foundShare) << "and finds at least as much as Holm";
}

TEST(MultipleComparisons, HolmWithinFamiliesAdjustsEachFamilyAlone) {
    const std::vector<double> p{0.01, 0.04, 0.03, 0.2, 0.5};
    // Labels run parallel to p. Family 0 has two members, so 0.01 doubles to 0.02 and 0.04 stays;
    // family 2 has one, so 0.5 stays.
    const std::vector<int> family{0, 0, 1, 1, 2};
    const auto adjusted = stats::holmWithinFamilies(p, family);
    const std::vector<double> expected{0.02, 0.04, 0.06, 0.2, 0.5};
    for (std::size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(adjusted[i], expected[i], 1e-12) << i;
    EXPECT_DOUBLE_EQ(stats::sharedLevel(0.05, 4), 0.0125);
    EXPECT_THROW(stats::sharedLevel(0.05, 0), std::invalid_argument);
    EXPECT_THROW(stats::holmWithinFamilies(p, std::vector<int>{0}), std::invalid_argument);
}

// Families of very different sizes, nothing changed anywhere: with the level shared, the chance
// that any measure of any family is called changed stays at alpha; had each family the whole
// level, it would be several times that.
TEST(MultipleComparisons, FamiliesSharingTheLevelKeepTheFamilyWiseErrorRate) {
    constexpr int runs = 2000;
    constexpr double alpha = 0.05;
    const std::vector<int> sizes{10, 95, 29, 9};
    std::vector<int> family;
    for (std::size_t f = 0; f < sizes.size(); ++f) family.insert(family.end(), sizes[f], static_cast<int>(f));
    std::mt19937_64 random(32);
    std::normal_distribution<double> noise(0, 1);
    const boost::math::normal normal;
    const double level = stats::sharedLevel(alpha, static_cast<int>(sizes.size()));
    double shared = 0;
    double whole = 0;
    for (int r = 0; r < runs; ++r) {
        std::vector<double> p;
        for (std::size_t i = 0; i < family.size(); ++i) {
            p.push_back(2 * boost::math::cdf(boost::math::complement(normal, std::abs(noise(random)))));
        }
        const auto adjusted = stats::holmWithinFamilies(p, family);
        // Some measure is called exactly when the smallest adjusted value is within the level, so
        // the minimum stands for the whole run.
        const auto smallest = *std::min_element(adjusted.begin(), adjusted.end());
        shared += smallest <= level ? 1.0 / runs : 0;
        whole += smallest <= alpha ? 1.0 / runs : 0;
    }
    EXPECT_LE(shared, 0.065) << "2000 runs know 0.05 to 0.005";
    // Four independent families at the full level give about 1 - 0.95^4, or 0.19.
    EXPECT_GE(whole, 0.15);
}

}  // namespace
