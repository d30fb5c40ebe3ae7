#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/repeated_sum.h"

namespace {

template <typename T>
T stepByStep(T value, T amount, std::int64_t steps) {
    for (std::int64_t i = 0; i < steps; ++i) value += amount;
    return value;
}

template <typename T>
std::int64_t reachedStepByStep(T value, T amount, T limit, std::int64_t most) {
    for (std::int64_t i = 1; i <= most; ++i) {
        value += amount;
        if (!(value < limit)) return i;
    }
    return most + 1;
}

template <typename T>
void expectSameBits(T fast, T slow, T value, T amount, std::int64_t steps) {
    if (std::isnan(slow)) {
        EXPECT_TRUE(std::isnan(fast));
        return;
    }
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    EXPECT_EQ(std::bit_cast<Bits>(fast), std::bit_cast<Bits>(slow))
        << std::hexfloat << value << " + " << amount << " x " << steps << ": " << fast << " vs " << slow;
}

// The amounts the simulation adds, amounts halfway between grid points in some binade (1/60 is
// halfway in [1/32, 1/16)), amounts that round away, and random ones.
template <typename T>
std::vector<T> amounts(std::mt19937& random) {
    std::vector<T> out = {T(1) / T(60),
                          T(0.1) * (T(1) / T(60)),
                          T(0.3) * (T(1) / T(60)),
                          T(1) / T(64),
                          T(3) * std::numeric_limits<T>::epsilon(),
                          std::numeric_limits<T>::epsilon() / T(4),
                          T(0.5),
                          T(3)};
    std::uniform_real_distribution<double> spread(-30, 4);
    for (int i = 0; i < 40; ++i) out.push_back(static_cast<T>(std::exp2(spread(random))));
    return out;
}

template <typename T>
std::vector<T> starts(std::mt19937& random) {
    std::vector<T> out = {T(0), std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::min(), T(1) / T(32),
                          T(0.99999), T(1), T(7.9), T(1024), -T(1)};
    std::uniform_real_distribution<double> spread(-10, 12);
    for (int i = 0; i < 20; ++i) out.push_back(static_cast<T>(std::exp2(spread(random))));
    return out;
}

template <typename T>
void compareWithStepByStep() {
    std::mt19937 random(7);
    const std::int64_t counts[] = {0, 1, 2, 3, 17, 120, 3600, 36000};
    for (const T amount : amounts<T>(random)) {
        for (const T value : starts<T>(random)) {
            for (const auto steps : counts) {
                expectSameBits(sums::addedTimes(value, amount, steps), stepByStep(value, amount, steps), value, amount,
                               steps);
            }
        }
    }
}

TEST(RepeatedSum, AddedTimesIsBitForBitTheStepsTakenOneByOne) {
    compareWithStepByStep<float>();
    compareWithStepByStep<double>();
}

template <typename T>
void compareReaching() {
    std::mt19937 random(11);
    const T limits[] = {T(0), T(0.5), T(1), T(2), T(5), T(10), T(30), T(1e6), std::numeric_limits<T>::infinity()};
    for (const T amount : amounts<T>(random)) {
        for (const T value : starts<T>(random)) {
            for (const T limit : limits) {
                for (const std::int64_t most : {std::int64_t{1}, std::int64_t{50}, std::int64_t{36000}}) {
                    EXPECT_EQ(sums::stepsToReach(value, amount, limit, most), reachedStepByStep(value, amount, limit, most))
                        << std::hexfloat << value << " + " << amount << " to " << limit << " within " << most;
                }
            }
        }
    }
}

TEST(RepeatedSum, StepsToReachIsTheFirstStepThatGetsThere) {
    compareReaching<float>();
    compareReaching<double>();
}

TEST(RepeatedSum, AValueTheAmountCannotMoveStaysWhereItIs) {
    const float big = 1 << 25;  // its grid step is 4: adding 1 rounds away
    EXPECT_EQ(sums::addedTimes(big, 1.0f, 1000000), big);
    EXPECT_EQ(sums::stepsToReach(big, 1.0f, big + 8, 1000000), 1000001);
    EXPECT_EQ(sums::addedTimes(2.0f, 0.0f, 5), 2.0f);
}

TEST(RepeatedSum, ANanLimitIsReachedAtOnceAsTheStepsCompareIt) {
    EXPECT_EQ(sums::stepsToReach(0.0f, 0.1f, std::numeric_limits<float>::quiet_NaN(), 100), 1);
}

}  // namespace
