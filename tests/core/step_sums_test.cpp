#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "core/step_sums.h"

namespace {

struct Value {
    float start;
    float amount;
    float limit;
    int repeats;
    int group;  // -1: none; groups are runs of consecutive values
};

struct Case {
    std::vector<Value> values;
    std::vector<float> groupLimits;
};

// The steps taken one by one, as the systems take them: every value grows, and the first step
// after which a value or a group's sum is at its limit acts, so the steps before it are made.
int stepByStep(const Case& c, int most, std::vector<float>& values) {
    for (std::size_t i = 0; i < c.values.size(); ++i) values[i] = c.values[i].start;
    for (int steps = 0; steps < most; ++steps) {
        std::vector<float> next = values;
        bool acts = false;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            for (int r = 0; r < c.values[i].repeats; ++r) next[i] += c.values[i].amount;
            acts = acts || next[i] >= c.values[i].limit;
        }
        for (std::size_t g = 0; g < c.groupLimits.size(); ++g) {
            float sum = 0;
            for (std::size_t i = 0; i < c.values.size(); ++i) {
                if (c.values[i].group == static_cast<int>(g)) sum += next[i];
            }
            acts = acts || sum > c.groupLimits[g];
        }
        if (acts) return steps;
        values = next;
    }
    return most;
}

int together(const Case& c, int most, std::vector<float>& values) {
    for (std::size_t i = 0; i < c.values.size(); ++i) values[i] = c.values[i].start;
    sums::Steps steps;
    int group = -1;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        const auto& v = c.values[i];
        if (v.group != group && group >= 0) steps.endGroup(c.groupLimits[static_cast<std::size_t>(group)]);
        if (v.group != group && v.group >= 0) steps.beginGroup();
        group = v.group;
        steps.add(values[i], v.amount, v.limit, v.repeats);
    }
    if (group >= 0) steps.endGroup(c.groupLimits[static_cast<std::size_t>(group)]);
    return steps.run(most);
}

void expectStepByStep(const Case& c, int most, int trial) {
    std::vector<float> slow(c.values.size());
    std::vector<float> fast(c.values.size());
    const int expected = stepByStep(c, most, slow);
    ASSERT_EQ(together(c, most, fast), expected) << "trial " << trial << ", at most " << most;
    for (std::size_t i = 0; i < slow.size(); ++i) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(fast[i]), std::bit_cast<std::uint32_t>(slow[i]))
            << "trial " << trial << ", at most " << most << ", value " << i;
    }
}

Case randomCase(std::mt19937& random) {
    std::uniform_int_distribution<int> count(1, 45);  // past the widest fixed lanes too
    std::uniform_int_distribution<int> coin(0, 3);
    std::uniform_real_distribution<float> start(0, 3);
    std::uniform_real_distribution<float> amount(0, 0.05f);
    std::uniform_real_distribution<float> limit(0.5f, 6);
    Case c;
    const int n = count(random);
    int group = -1;
    for (int i = 0; i < n; ++i) {
        Value v{start(random), amount(random), sums::Steps::never, 1, -1};
        if (coin(random) == 0) v.limit = limit(random);
        if (coin(random) == 0) v.repeats = coin(random);
        if (v.repeats == 0) v.limit = sums::Steps::never;  // read by its group alone
        if (coin(random) == 0) v.amount = -v.amount;  // a shrinking value: no shortcut for its group
        if (coin(random) == 0) {
            if (group < 0 || coin(random) == 0) {
                c.groupLimits.push_back(limit(random) * 3);
                group = static_cast<int>(c.groupLimits.size()) - 1;
            }
            v.group = group;
        } else {
            group = -1;  // a group is a run of consecutive values
        }
        c.values.push_back(v);
    }
    return c;
}

TEST(StepSums, StepsTogetherAreTheStepsOneByOneToTheBit) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 3000; ++trial) {
        const auto c = randomCase(random);
        for (const int most : {0, 1, 7, 400}) expectStepByStep(c, most, trial);
    }
}

// Values with no limit of their own that never shrink, as a fighter's blood lost after its
// opponent's death: only their group stops the steps, perhaps many thousands of them on, and the
// step it stops at is worked out rather than taken.
TEST(StepSums, OnlyAGroupStopsValuesWithNoLimitOfTheirOwnHoweverFarOn) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> count(1, 12);
    std::uniform_int_distribution<int> coin(0, 3);
    std::uniform_real_distribution<float> start(0, 3);
    std::uniform_real_distribution<float> rate(0, 0.002f);
    std::uniform_real_distribution<float> limit(1, 40);
    const float amounts[] = {1.0f / 60, 0.3f / 60, 0.0f, 1.0f / 64};  // halfway in some binade, nothing
    for (int trial = 0; trial < 200; ++trial) {
        Case c;
        const int n = count(random);
        int group = -1;
        for (int i = 0; i < n; ++i) {
            Value v{coin(random) == 0 ? 0.0f : start(random), rate(random), sums::Steps::never, 1, -1};
            if (coin(random) == 0) v.amount = amounts[coin(random)];
            if (coin(random) == 0) v.repeats = coin(random);
            if (coin(random) != 0) {
                if (group < 0 || coin(random) == 0) {
                    c.groupLimits.push_back(limit(random));
                    group = static_cast<int>(c.groupLimits.size()) - 1;
                }
                v.group = group;
            } else {
                group = -1;
            }
            c.values.push_back(v);
        }
        for (const int most : {1, 400, 36000}) expectStepByStep(c, most, trial);
    }
}

TEST(StepSums, AGroupPastItsLimitStopsTheStepsAtTheFirstOneThatGetsThere) {
    // Two parts bleeding towards 20 at different rates, a third not bleeding: the sum passes 20
    // well before any timer is due.
    float head = 9.5f;
    float torso = 9.0f;
    float still = 1.0f;
    float timer = 0;
    sums::Steps steps;
    steps.beginGroup();
    steps.add(head, 0.1f / 60);
    steps.add(torso, 0.2f / 60);
    steps.add(still, 0, sums::Steps::never, 0);
    steps.endGroup(20.0f);
    steps.add(timer, 1.0f / 60, 10.0f);
    const int made = steps.run(1000);
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 599) << "the timer would have stopped it at 599";
    EXPECT_LE(head + torso + still, 20.0f);
    const float headNext = head + 0.1f / 60;
    const float torsoNext = torso + 0.2f / 60;
    EXPECT_GT(headNext + torsoNext + still, 20.0f) << "one more step bleeds out";
    EXPECT_EQ(still, 1.0f);
}

}  // namespace
