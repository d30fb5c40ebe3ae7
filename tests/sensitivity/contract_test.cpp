#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvaro_sensitivity/sensitivity.h"
#include "support/sensitivity_synthetic.h"

namespace {

using sensitivity::Verdict;

// Twenty values in two files, the first value of each with an effect.
synthetic::Linear twoFiles(std::uint64_t seed = 5) {
    synthetic::Linear f;
    for (int k = 0; k < 20; ++k) {
        f.values.push_back({"f" + std::to_string(k / 10) + ":/v" + std::to_string(k), 0.5, 0.05, 0.05,
                            {"f" + std::to_string(k / 10)}});
    }
    f.effects = {std::vector<double>(20, 0.0)};
    f.effects[0][0] = 1.5;
    f.effects[0][10] = -0.7;
    f.base = {60};
    f.shared = {15};
    f.independent = {1};
    f.seed = seed;
    return f;
}

const std::vector<sensitivity::Measure> duration{{"duration", 0.2}};

TEST(SensitivityContract, RefusesInputThatCannotBeRankedBeforeAnySample) {
    struct Case {
        std::string what;
        std::function<void(std::vector<sensitivity::Value>&, std::vector<sensitivity::Measure>&,
                           sensitivity::Settings&)>
            spoil;
        std::string message;
    };
    const std::vector<Case> cases{
        {"no values", [](auto& v, auto&, auto&) { v.clear(); }, "no values to rank"},
        {"no measures", [](auto&, auto& m, auto&) { m.clear(); }, "no measures"},
        {"zero step", [](auto& v, auto&, auto&) { v[3].down = v[3].up = 0; }, "f0:/v3: the step is zero"},
        {"negative step", [](auto& v, auto&, auto&) { v[3].up = -0.1; }, "f0:/v3: a step is negative"},
        {"not a number", [](auto& v, auto&, auto&) { v[4].value = std::nan(""); }, "f0:/v4: the value, its steps"},
        {"zero value", [](auto& v, auto&, auto&) { v[5].value = 0; }, "f0:/v5: the value is 0"},
        {"repeated value", [](auto& v, auto&, auto&) { v[6].name = v[7].name; }, "f0:/v7: the value is given twice"},
        {"zero threshold", [](auto&, auto& m, auto&) { m[0].threshold = 0; }, "duration: the threshold"},
        {"repeated measure", [](auto&, auto& m, auto&) { m.push_back(m[0]); }, "duration: the measure is given twice"},
        {"one first sample", [](auto&, auto&, auto& s) { s.firstSamples = 1; }, "settings out of bounds"},
        {"no growth", [](auto&, auto&, auto& s) { s.growth = 1; }, "settings out of bounds"},
        {"no patterns", [](auto&, auto&, auto& s) { s.patterns = 0; }, "settings out of bounds"},
        {"budget below a stage", [](auto&, auto&, auto& s) { s.budget = 199; },
         "a budget of 199 samples is below the first stage's 200"},
    };
    for (const Case& c : cases) {
        auto f = twoFiles();
        auto values = f.values;
        auto measures = duration;
        sensitivity::Settings settings;
        c.spoil(values, measures, settings);
        try {
            sensitivity::rank(values, measures, settings, std::ref(f));
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_TRUE(f.asked.empty()) << c.what;
    }
}

TEST(SensitivityContract, RefusesAnAnswerOfTheWrongShapeOrNotANumber) {
    struct Case {
        std::string what;
        std::function<void(std::vector<std::vector<double>>&)> spoil;
        std::string message;
    };
    const std::vector<Case> cases{
        {"a request left out", [](auto& a) { a.pop_back(); }, "the evaluation answered 1 of 2 requests"},
        {"a sample short", [](auto& a) { a[1].pop_back(); }, "request 1 with 99 numbers, not 100 samples of 1 measures"},
        {"not a number", [](auto& a) { a[0][17] = std::nan(""); }, "for duration of sample 17"},
    };
    for (const Case& c : cases) {
        auto f = twoFiles();
        const sensitivity::Evaluate spoilt = [&](const std::vector<sensitivity::Request>& requests) {
            auto answers = f(requests);
            c.spoil(answers);
            return answers;
        };
        try {
            sensitivity::rank(f.values, duration, {}, spoilt);
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// Every stage's requests in one call, the same ones and the same result on a second run, and the
// samples each stage took adding up to what was spent.
TEST(SensitivityContract, TheSameInputsAskTheSameRequestsInBatchesAndGiveTheSameResult) {
    auto first = twoFiles();
    auto second = twoFiles();
    int calls = 0;
    std::vector<sensitivity::Stage> observed;
    const sensitivity::Evaluate counted = [&](const std::vector<sensitivity::Request>& requests) {
        ++calls;
        return first(requests);
    };
    const auto a = sensitivity::rank(first.values, duration, {}, counted,
                                     [&](const sensitivity::Stage& s) { observed.push_back(s); });
    const auto b = sensitivity::rank(second.values, duration, {}, std::ref(second));
    EXPECT_EQ(first.asked, second.asked);
    ASSERT_EQ(a.effects.size(), b.effects.size());
    for (std::size_t v = 0; v < a.effects.size(); ++v) {
        EXPECT_EQ(a.effects[v][0].verdict, b.effects[v][0].verdict);
        EXPECT_EQ(a.effects[v][0].estimate, b.effects[v][0].estimate);
        EXPECT_EQ(a.effects[v][0].high, b.effects[v][0].high);
    }
    EXPECT_EQ(calls, static_cast<int>(a.stages.size()));
    ASSERT_EQ(observed.size(), a.stages.size());
    long long samples = 0;
    std::size_t requests = 0;
    for (std::size_t s = 0; s < observed.size(); ++s) {
        EXPECT_EQ(observed[s].samples, a.stages[s].samples);
        samples += observed[s].samples;
        requests += static_cast<std::size_t>(observed[s].requests);
        EXPECT_EQ(observed[s].spent, samples);
    }
    EXPECT_EQ(samples, a.spent);
    EXPECT_EQ(requests, first.asked.size());
    EXPECT_EQ(observed.back().open, 0);
}

// Pairs on common samples: every down point reads the samples its up point read.
TEST(SensitivityContract, EachDownPointReadsTheSamplesOfItsUpPointOrAnIndependentStream) {
    for (const bool paired : {true, false}) {
        auto f = twoFiles();
        sensitivity::Settings settings;
        settings.paired = paired;
        sensitivity::rank(f.values, duration, settings, std::ref(f));
        ASSERT_EQ(f.asked.size() % 2, 0U);
        for (std::size_t r = 0; r < f.asked.size(); r += 2) {
            const auto& up = f.asked[r];
            const auto& down = f.asked[r + 1];
            EXPECT_EQ(up.first, down.first);
            EXPECT_EQ(up.count, down.count);
            EXPECT_EQ(up.stream, 0);
            EXPECT_EQ(down.stream, paired ? 0 : 1);
            ASSERT_EQ(up.point.size(), down.point.size());
            for (std::size_t k = 0; k < up.point.size(); ++k) {
                EXPECT_EQ(up.point[k].value, down.point[k].value);
                EXPECT_NE(up.point[k].side, down.point[k].side);
            }
        }
    }
}

// Whatever the budget, the search never passes it; what it could not decide is said so, with the
// interval its samples allow (unbounded for a value no pattern measured alone or in a group that
// guards against cancellation: on the smallest budget only the first look at all of them).
TEST(SensitivityContract, TheBudgetIsNeverPassedAndWhatItLeftOpenIsUndecided) {
    std::vector<long long> budgets{1000000};
    for (double b = 200; b < 40000; b *= 1.3) budgets.push_back(static_cast<long long>(b));
    for (const long long budget : budgets) {
        auto f = twoFiles();
        sensitivity::Settings settings;
        settings.budget = budget;
        const auto result = sensitivity::rank(f.values, duration, settings, std::ref(f));
        EXPECT_LE(result.spent, budget);
        bool open = false;
        for (std::size_t v = 0; v < f.values.size(); ++v) {
            const auto& e = result.effects[v][0];
            if (e.verdict != Verdict::UNDECIDED) continue;
            open = true;
            EXPECT_GT(e.bound, duration[0].threshold) << budget << ": " << f.values[v].name;
            EXPECT_LE(e.low, e.estimate) << budget << ": " << f.values[v].name;
            EXPECT_GE(e.high, e.estimate) << budget << ": " << f.values[v].name;
            EXPECT_EQ(e.stage, -1);
        }
        EXPECT_EQ(open, result.budgetReached) << budget;
        if (budget == 1000000) {
            EXPECT_FALSE(open);
        }
        if (budget == 200) {
            EXPECT_TRUE(std::isinf(result.effects[0][0].bound));
            EXPECT_TRUE(std::isinf(result.effects[0][0].low));
        }
    }
}

// A group beside values of no group: on some budgets the last stage reaches only the values
// measured before, and the group's values, just split off, get no sample at all.
TEST(SensitivityContract, EveryBudgetEndsTheSearchWithinIt) {
    synthetic::Linear f;
    for (int k = 0; k < 12; ++k) f.values.push_back({"A:/v" + std::to_string(k), 0.5, 0.05, 0.05, {"A"}});
    for (int k = 0; k < 3; ++k) f.values.push_back({"single" + std::to_string(k), 0.5, 0.05, 0.05, {}});
    f.effects = {std::vector<double>(15, 0.0)};
    f.effects[0][0] = 0.5;
    f.effects[0][12] = 0.21;
    f.effects[0][13] = 0.19;
    f.base = {60};
    f.shared = {15};
    f.independent = {3};
    for (long long budget = 200; budget < 2000; ++budget) {
        sensitivity::Settings settings;
        settings.budget = budget;
        const auto result = sensitivity::rank(f.values, duration, settings, std::ref(f));
        ASSERT_LE(result.spent, budget);
    }
}

// A value at the end of its range moves one way only; a value of 0 is scaled by what the caller
// gives. Each effect is per `per` of the value, whatever its steps.
TEST(SensitivityContract, OneSidedStepsAndAGivenScaleGiveTheEffectPerThatScale) {
    synthetic::Linear f;
    f.values = {{"at one", 1.0, 0.1, 0.0, {}}, {"at zero", 0.0, 0.0, 0.02, {}, 0.01}, {"clipped", 0.5, 0.05, 0.01, {}}};
    f.effects = {{-2.0, 1.0, 0.9}};
    f.base = {40};
    f.shared = {10};
    f.independent = {0.5};
    const auto result = sensitivity::rank(f.values, duration, {}, std::ref(f));
    for (std::size_t v = 0; v < f.values.size(); ++v) {
        const auto& e = result.effects[v][0];
        EXPECT_EQ(e.verdict, Verdict::PLACED) << f.values[v].name;
        EXPECT_LE(e.low, f.effects[0][v]) << f.values[v].name;
        EXPECT_GE(e.high, f.effects[0][v]) << f.values[v].name;
    }
}

TEST(SensitivityContract, OneAtATimeMeasuresEveryValueOnceOnTheSamplesAsked) {
    auto f = twoFiles();
    const auto result = sensitivity::oneAtATime(f.values, duration, 300, {}, std::ref(f));
    EXPECT_EQ(result.spent, 20 * 2 * 300);
    ASSERT_EQ(result.stages.size(), 1U);
    EXPECT_EQ(f.asked.size(), 40U);
    EXPECT_EQ(result.effects[0][0].verdict, Verdict::PLACED);
    EXPECT_EQ(result.effects[0][0].samples, 300);
    EXPECT_THROW(sensitivity::oneAtATime(f.values, duration, 1, {}, std::ref(f)), std::invalid_argument);
}

}  // namespace
