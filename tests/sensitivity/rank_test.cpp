#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvaro_sensitivity/sensitivity.h"
#include "support/sensitivity_synthetic.h"

namespace {

using sensitivity::Verdict;

int indexOf(int file, int action, int value) { return (file * 8 + action) * 5 + value; }

// 160 values in 4 files of 8 actions of 5, two measures. On the first (threshold 0.2): large
// effects in files 0 and 3, an exact pair of opposite sign in one action of file 1 (moving file 1
// as one moves nothing), a few small effects, file 2 inert; one value's step up is clipped. On the
// second (threshold 0.01) file 3 holds an effect where the first measure has none, and the first
// measure's largest is inert.
struct Content {
    synthetic::Linear f;
    std::vector<sensitivity::Measure> measures{{"duration", 0.2}, {"bleeding", 0.01}};
};

Content content(double shared, double independent, std::uint64_t seed) {
    Content c;
    for (int file = 0; file < 4; ++file) {
        for (int action = 0; action < 8; ++action) {
            for (int k = 0; k < 5; ++k) {
                const double value = 0.1 + 0.005 * indexOf(file, action, k);
                c.f.values.push_back({"file" + std::to_string(file) + ".json:/ACT" + std::to_string(action) + "/v" +
                                          std::to_string(k),
                                      value, 0.1 * value, 0.1 * value,
                                      {"file" + std::to_string(file) + ".json", "ACT" + std::to_string(action)}});
            }
        }
    }
    auto& clipped = c.f.values[indexOf(3, 2, 4)];
    clipped.value = 0.95;
    clipped.down = 0.095;
    clipped.up = 0.05;
    c.f.effects.assign(2, std::vector<double>(c.f.values.size(), 0.0));
    auto& duration = c.f.effects[0];
    duration[indexOf(0, 0, 0)] = 2.0;
    duration[indexOf(0, 3, 2)] = -1.5;
    duration[indexOf(1, 5, 1)] = 1.0;
    duration[indexOf(1, 5, 3)] = -1.0;
    duration[indexOf(3, 2, 4)] = 0.8;
    duration[indexOf(3, 6, 0)] = -0.6;
    duration[indexOf(0, 1, 1)] = 0.05;
    duration[indexOf(3, 4, 3)] = -0.08;
    duration[indexOf(0, 7, 4)] = 0.1;
    c.f.effects[1][indexOf(3, 1, 1)] = 0.05;
    c.f.effects[1][indexOf(1, 5, 1)] = 0.03;
    c.f.base = {76, 0.4};
    c.f.shared = {20 * shared, 0.3 * shared};
    c.f.independent = {independent, 0.02 * independent};
    c.f.seed = seed;
    return c;
}

sensitivity::Result ranked(Content& c, sensitivity::Settings settings = {}) {
    return sensitivity::rank(c.f.values, c.measures, settings, std::ref(c.f));
}

// The index of a file's group among those screened, or -1.
int groupOf(const sensitivity::Result& result, const std::string& file) {
    for (std::size_t g = 0; g < result.groups.size(); ++g) {
        if (result.groups[g].path == std::vector<std::string>{file}) return static_cast<int>(g);
    }
    return -1;
}

TEST(SensitivityRank, PlacesEveryKnownEffectAndClearsTheInertOnes) {
    Content c = content(1, 1, 7);
    const auto result = ranked(c);
    EXPECT_FALSE(result.budgetReached);
    for (std::size_t m = 0; m < c.measures.size(); ++m) {
        for (std::size_t v = 0; v < c.f.values.size(); ++v) {
            const auto& e = result.effects[v][m];
            const double truth = c.f.effects[m][v];
            const double threshold = c.measures[m].threshold;
            SCOPED_TRACE(c.f.values[v].name + " on " + c.measures[m].name);
            ASSERT_NE(e.verdict, Verdict::UNDECIDED);
            if (std::abs(truth) >= 2 * threshold) {
                EXPECT_EQ(e.verdict, Verdict::PLACED);
                EXPECT_LE(e.high - e.low, 0.5 * std::abs(e.estimate));
                EXPECT_LE(std::abs(e.estimate - truth), e.high - e.low);
            }
            if (std::abs(truth) <= threshold / 2) {
                EXPECT_EQ(e.verdict, Verdict::NO_EFFECT);
                EXPECT_LT(e.bound, threshold);
                EXPECT_LE(std::abs(truth), e.bound);
            }
        }
    }
}

TEST(SensitivityRank, RanksTheLargestEffectsFirstEachMeasureOnItsOwn) {
    Content c = content(1, 1, 7);
    const auto result = ranked(c);
    const auto order = sensitivity::ranking(result, 0);
    EXPECT_EQ(order[0], indexOf(0, 0, 0));
    EXPECT_EQ(order[1], indexOf(0, 3, 2));
    EXPECT_EQ((std::set<int>{order[2], order[3]}), (std::set<int>{indexOf(1, 5, 1), indexOf(1, 5, 3)}));
    EXPECT_EQ(order[4], indexOf(3, 2, 4));
    EXPECT_EQ(order[5], indexOf(3, 6, 0));
    EXPECT_EQ(result.effects[static_cast<std::size_t>(order[6])][0].verdict, Verdict::NO_EFFECT);
    const auto bleeding = sensitivity::ranking(result, 1);
    EXPECT_EQ(bleeding[0], indexOf(3, 1, 1));
    EXPECT_EQ(bleeding[1], indexOf(1, 5, 1));
    EXPECT_EQ(result.effects[static_cast<std::size_t>(bleeding[2])][1].verdict, Verdict::NO_EFFECT);
}

TEST(SensitivityRank, ElasticityIsTheEffectInPercentOfTheMeasuresMean) {
    Content c = content(1, 1, 7);
    const auto result = ranked(c);
    const auto& e = result.effects[indexOf(0, 0, 0)][0];
    EXPECT_NEAR(e.mean, 76, 2);
    EXPECT_DOUBLE_EQ(e.elasticity, 100 * e.estimate / e.mean);
    EXPECT_LT(e.elasticityLow, e.elasticity);
    EXPECT_GT(e.elasticityHigh, e.elasticity);
    EXPECT_NEAR(e.elasticity, 100 * 2.0 / 76, 0.3);
}

TEST(SensitivityRank, ScreensTheInertFileAsOneAndSpendsLessThanEveryValueAlone) {
    Content c = content(1, 1, 7);
    const auto result = ranked(c);
    const int inert = groupOf(result, "file2.json");
    ASSERT_GE(inert, 0);
    EXPECT_EQ(result.groups[static_cast<std::size_t>(inert)].outcome, sensitivity::GroupOutcome::CLEARED);
    EXPECT_EQ(result.groups[static_cast<std::size_t>(inert)].patterns, 6);
    for (int action = 0; action < 8; ++action) {
        for (std::size_t m = 0; m < 2; ++m) {
            EXPECT_EQ(result.effects[static_cast<std::size_t>(indexOf(2, action, 4))][m].group, inert);
        }
    }
    // Every value alone (no group holds more values than the patterns), refined the same way.
    sensitivity::Settings alone;
    alone.patterns = 1000;
    EXPECT_LT(result.spent, ranked(c, alone).spent);
}

// Moving the group of the pair as one moves nothing; the random patterns see both.
TEST(SensitivityRank, FindsAPairOfOppositeSignsThatCancelInTheirGroup) {
    Content c = content(1, 1, 7);
    const auto result = ranked(c);
    const int g = groupOf(result, "file1.json");
    ASSERT_GE(g, 0);
    const auto& file1 = result.groups[static_cast<std::size_t>(g)];
    EXPECT_LT(std::abs(file1.together[0]), 0.2);
    EXPECT_EQ(file1.outcome, sensitivity::GroupOutcome::SPLIT);
    for (const int v : {indexOf(1, 5, 1), indexOf(1, 5, 3)}) {
        EXPECT_EQ(result.effects[static_cast<std::size_t>(v)][0].verdict, Verdict::PLACED) << c.f.values[v].name;
    }
}

// One group of 12 values holding +1 and -1 and nothing else, no noise: every random pattern
// sees the pair with chance 1/2, so five miss it together with chance 1/32, over many seeds
// of the patterns. With no random pattern the pair is never seen.
TEST(SensitivityRank, TheGuardAgainstCancellationMissesAsRarelyAsItPromises) {
    synthetic::Linear f;
    for (int k = 0; k < 12; ++k) f.values.push_back({"v" + std::to_string(k), 1, 0.1, 0.1, {"one group"}});
    f.effects = {std::vector<double>(12, 0.0)};
    f.effects[0][2] = 1;
    f.effects[0][9] = -1;
    f.base = {50};
    f.shared = {0};
    f.independent = {0.01};
    const std::vector<sensitivity::Measure> measures{{"m", 0.2}};
    struct Case {
        int patterns;
        int most;
        int least;
    };
    for (const Case& c : {Case{1, 200, 200}, Case{6, 14, 1}}) {
        int missed = 0;
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            sensitivity::Settings settings;
            settings.patterns = c.patterns;
            settings.seed = seed;
            const auto result = sensitivity::rank(f.values, measures, settings, std::ref(f));
            missed += result.effects[2][0].verdict == Verdict::NO_EFFECT ? 1 : 0;
            EXPECT_EQ(result.effects[2][0].verdict, result.effects[9][0].verdict);
        }
        EXPECT_LE(missed, c.most) << c.patterns << " patterns";
        EXPECT_GE(missed, c.least) << c.patterns << " patterns";
    }
}

// Noise that common samples share cancels in the pairs: on the same samples a point, the paired
// intervals are many times narrower than those of independent sides; with no shared noise, not.
TEST(SensitivityRank, CommonSamplesNarrowTheIntervalsOnlyWhereTheNoiseIsShared) {
    struct Case {
        double shared;
        double independent;
        double least;
        double most;
    };
    for (const Case& k : {Case{1, 1, 5, 1e9}, Case{0, 20, 0.8, 1.25}}) {
        Content c = content(k.shared, k.independent, 11);
        sensitivity::Settings apart;
        apart.paired = false;
        const auto paired = sensitivity::oneAtATime(c.f.values, c.measures, 400, {}, std::ref(c.f));
        const auto independent = sensitivity::oneAtATime(c.f.values, c.measures, 400, apart, std::ref(c.f));
        EXPECT_EQ(paired.spent, independent.spent);
        double pairedWidth = 0;
        double independentWidth = 0;
        for (std::size_t v = 0; v < c.f.values.size(); ++v) {
            pairedWidth += paired.effects[v][0].high - paired.effects[v][0].low;
            independentWidth += independent.effects[v][0].high - independent.effects[v][0].low;
        }
        const double ratio = independentWidth / pairedWidth;
        EXPECT_GE(ratio, k.least) << "shared noise " << k.shared;
        EXPECT_LE(ratio, k.most) << "shared noise " << k.shared;
    }
}

// Placed values whose intervals overlap a neighbour's in the ranking are measured until they
// part, or until each is known within a tenth of itself (two values of one effect never part).
TEST(SensitivityRank, SeparatingTheRankingPartsCloseEffectsAndStopsAtTies) {
    synthetic::Linear f;
    f.effects = {{1.0, 1.15, 1.0, 3.0, 0.0, -1.3}};
    for (std::size_t k = 0; k < f.effects[0].size(); ++k) f.values.push_back({"v" + std::to_string(k), 0.5, 0.05, 0.05, {}});
    f.base = {70};
    f.shared = {10};
    f.independent = {2};
    const std::vector<sensitivity::Measure> measures{{"m", 0.2}};
    sensitivity::Settings settings;
    const auto placedOnly = sensitivity::rank(f.values, measures, settings, std::ref(f));
    settings.separate = true;
    const auto separated = sensitivity::rank(f.values, measures, settings, std::ref(f));
    EXPECT_GT(separated.spent, placedOnly.spent);
    EXPECT_FALSE(separated.budgetReached);
    const auto order = sensitivity::ranking(separated, 0);
    EXPECT_EQ(order[0], 3);
    EXPECT_EQ(order[1], 5);
    EXPECT_EQ(order[2], 1);
    for (std::size_t k = 1; k + 1 < order.size(); ++k) {
        const auto& a = separated.effects[static_cast<std::size_t>(order[k - 1])][0];
        const auto& b = separated.effects[static_cast<std::size_t>(order[k])][0];
        ASSERT_EQ(b.verdict, Verdict::PLACED);
        const bool parted = std::min(std::abs(a.low), std::abs(a.high)) > std::max(std::abs(b.low), std::abs(b.high));
        const bool tied = a.high - a.low <= 0.1 * std::abs(a.estimate) && b.high - b.low <= 0.1 * std::abs(b.estimate);
        EXPECT_TRUE(parted || tied) << f.values[static_cast<std::size_t>(order[k - 1])].name << " and "
                                    << f.values[static_cast<std::size_t>(order[k])].name;
    }
    EXPECT_EQ(separated.effects[4][0].verdict, Verdict::NO_EFFECT);
}

// A value that changes one sample in a thousand, by a lot: on the first hundred samples no pair
// differs, and only the bound of what so few differing pairs could hide keeps it from "no effect".
TEST(SensitivityRank, ARareEffectIsNotClearedOnSamplesThatNeverSawIt) {
    synthetic::Rare f{{{"rare", 0.005, 0.0005, 0.0005, {}}}, 1000, 3};
    const std::vector<sensitivity::Measure> measures{{"m", 0.2}};
    struct Case {
        int minInformative;
        Verdict verdict;
    };
    for (const Case& c : {Case{0, Verdict::NO_EFFECT}, Case{20, Verdict::PLACED}}) {
        sensitivity::Settings settings;
        settings.minInformative = c.minInformative;
        settings.budget = 10000000;
        const auto result = sensitivity::rank(f.values, measures, settings, std::cref(f));
        const auto& e = result.effects[0][0];
        EXPECT_EQ(e.verdict, c.verdict) << "at least " << c.minInformative << " pairs that differ";
        if (e.verdict == Verdict::PLACED) {
            EXPECT_NEAR(e.estimate, 0.5, (e.high - e.low));
        }
    }
}

// Placed intervals hold the true effect about as often as their confidence says, over runs on
// fresh noise (the search looks a few times at a growing sample, so a little less is expected).
TEST(SensitivityRank, PlacedIntervalsHoldTheTruthAtAboutTheirConfidence) {
    int placed = 0;
    int held = 0;
    for (std::uint64_t seed = 100; seed < 140; ++seed) {
        Content c = content(1, 1, seed);
        const auto result = ranked(c);
        for (std::size_t v = 0; v < c.f.values.size(); ++v) {
            const auto& e = result.effects[v][0];
            if (e.verdict != Verdict::PLACED) continue;
            ++placed;
            held += e.low <= c.f.effects[0][v] && c.f.effects[0][v] <= e.high ? 1 : 0;
        }
    }
    ASSERT_GE(placed, 200);
    EXPECT_GE(static_cast<double>(held) / placed, 0.9);
}

}  // namespace
