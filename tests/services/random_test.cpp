// The draws give the same values under any standard library: their first values for fixed seeds
// are written out below (taken once from GCC 12's std distributions), and under libstdc++ they
// are checked against those distributions over many seeds. This file and services/random.cpp
// also build alone against libc++ (tests/services/libcxx).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "services/random.h"

namespace {

// How many engine outputs the draws took: the engine's next output is the fresh engine's output
// at that index.
int outputsTaken(std::mt19937& engine, std::uint32_t seed) {
    const auto next = engine();
    std::mt19937 fresh(seed);
    for (int taken = 0; taken < 1000; ++taken) {
        if (fresh() == next) return taken;
    }
    return -1;
}

struct IntCase {
    std::string what;
    std::uint32_t seed;
    int low, high;
    std::vector<int> first;
    int outputs;  // engine outputs the draws take: one each, more where a draw is rejected
};

TEST(Draws, UniformIntGivesTheFirstValuesOfASeed) {
    const IntCase cases[] = {
        {"eight directions", 1, 0, 7, {3, 7, 5, 7, 0, 1, 2, 7}, 8},
        {"a percentage", 42, 1, 100, {38, 80, 96, 19, 74, 78, 60, 60}, 8},
        {"negative low", 7, -3, 3, {-3, -2, 2, -1, 0, 3, 2, 0}, 8},
        {"bounds equal still take an output", 42, 5, 5, {5, 5, 5, 5}, 4},
        {"the full 32-bit range", 7, INT_MIN, INT_MAX, {-1819742033, -1171069756, 1202242073, -777508362}, 4},
        {"up to the largest int", 3, 10, INT_MAX, {1182829497, 151880533, 1520735871, 1803776835}, 4},
        {"a span of 2^31 + 1 rejects about half", 2, -1, INT_MAX,
         {397460742, 55676149, 2000468771, 1180391178, 1040990756, 688346754}, 10},
    };
    for (const auto& c : cases) {
        std::mt19937 engine(c.seed);
        std::vector<int> drawn;
        for (std::size_t i = 0; i < c.first.size(); ++i) drawn.push_back(rng::uniformInt(engine, c.low, c.high));
        EXPECT_EQ(drawn, c.first) << c.what;
        EXPECT_EQ(outputsTaken(engine, c.seed), c.outputs) << c.what;
    }
}

TEST(Draws, UniformIntRefusesALowAboveTheHigh) {
    std::mt19937 engine(1);
    EXPECT_THROW(rng::uniformInt(engine, 1, 0), std::invalid_argument);
    EXPECT_THROW(rng::uniformInt(engine, INT_MAX, INT_MIN), std::invalid_argument);
}

TEST(Draws, UniformFloatGivesTheFirstValuesOfASeedFromOneOutputEach) {
    std::mt19937 engine(1);
    const float first[] = {0x1.ab07dp-2f, 0x1.fe8f02p-1f, 0x1.70ce6p-1f, 0x1.dd7828p-1f, 0x1.dfbfcp-14f, 0x1.06661cp-3f};
    for (const float value : first) EXPECT_EQ(rng::uniformFloat(engine), value);
    EXPECT_EQ(outputsTaken(engine, 1), 6);
}

// Output 4294967182 of seed 1 rounds to 2^32 as a float: the draw is the float below 1, never 1.
TEST(Draws, UniformFloatStaysBelowOneWhereRoundingReachesIt) {
    std::mt19937 engine(1);
    engine.discard(18743123);
    std::mt19937 peek = engine;
    ASSERT_EQ(peek(), 4294967182u);
    EXPECT_EQ(rng::uniformFloat(engine), 0x1.fffffep-1f);
}

TEST(Draws, BernoulliGivesTheFirstTrialsOfASeedFromTwoOutputsEach) {
    struct Case {
        double probability;
        std::string first;
    };
    const Case cases[] = {
        {0.5, "00101110001011001100"},
        {0.1, "00000000000000000000001000001000"},
        {0.0, "0000000000000000"},
        {1.0, "1111111111111111"},
        {-0.5, "0000000000000000"},  // taken as 0
        {1.5, "1111111111111111"},   // taken as 1
    };
    for (const auto& c : cases) {
        std::mt19937 engine(1);
        std::string drawn;
        for (std::size_t i = 0; i < c.first.size(); ++i) drawn += rng::bernoulli(engine, c.probability) ? '1' : '0';
        EXPECT_EQ(drawn, c.first) << c.probability;
        EXPECT_EQ(outputsTaken(engine, 1), 2 * static_cast<int>(c.first.size())) << c.probability;
    }
}

TEST(Draws, TheProcessWideDrawsAreTheDrawsOfItsEngine) {
    rng::seed(42);
    EXPECT_EQ(rng::uniformInt(1, 100), 38);
    EXPECT_EQ(rng::uniformInt(1, 100), 80);
    rng::seed(1);
    EXPECT_EQ(rng::uniformFloat(), 0x1.ab07dp-2f);
    rng::seed(1);
    EXPECT_FALSE(rng::bernoulli(0.5));
    EXPECT_FALSE(rng::bernoulli(0.5));
    EXPECT_TRUE(rng::bernoulli(0.5));
}

#if defined(__GLIBCXX__)
// Where the std distributions are libstdc++'s, ours are theirs, draw for draw.
TEST(Draws, EqualLibstdcxxDistributionsOverManySeeds) {
    const std::pair<int, int> ranges[] = {{0, 0},       {0, 1},          {0, 7},           {1, 100},
                                          {-3, 3},      {0, 99},         {10, INT_MAX},    {-1, INT_MAX},
                                          {0, INT_MAX}, {INT_MIN, -1},   {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 2},
                                          {-5, 1 << 30}, {0, (1 << 30) / 2 * 3}};
    const double probabilities[] = {0.0, 1e-9, 0.1, 0.5, 0.75, 1.0 - 1e-12, 1.0};
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 ours(seed);
        std::mt19937 theirs(seed);
        for (int round = 0; round < 20; ++round) {
            for (const auto& [low, high] : ranges) {
                ASSERT_EQ(rng::uniformInt(ours, low, high), std::uniform_int_distribution<int>(low, high)(theirs))
                    << "seed " << seed << " [" << low << ", " << high << "]";
            }
            ASSERT_EQ(rng::uniformFloat(ours), std::uniform_real_distribution<float>(0.0f, 1.0f)(theirs)) << seed;
            for (const double p : probabilities) {
                ASSERT_EQ(rng::bernoulli(ours, p), std::bernoulli_distribution(p)(theirs)) << seed << " p " << p;
            }
        }
        ASSERT_EQ(ours(), theirs()) << "seed " << seed << ": the engines stand apart";
    }
}
#endif

}  // namespace
