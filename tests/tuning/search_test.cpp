#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvaro_stats/estimates.h"
#include "kelvaro_tuning/search.h"
#include "kelvaro_tuning/stages.h"

namespace {

using tuning::Measured;
using tuning::Method;
using tuning::Point;
using tuning::Verdict;

// A synthetic measure with a known mean: sample i of target j at point x is
//   shift(x) + spread * z_ij + jump * [u_ij < chance(x)]
// with z and u drawn once per sample, the same at every point (common random numbers), so
// the measure at one sample size moves with x in small steps, as fights do when a chance moves.
struct Response {
    // Has no default and must be set, while the other fields default to no noise and no jump.
    std::function<double(const Point&)> shift;
    double spread = 0;
    double jump = 0;
    std::function<double(const Point&)> chance = [](const Point&) { return 0.0; };

    // z averages 0 and u falls below chance(x) with probability chance(x), so the noise drops out.
    // For duration() at x = 1 this gives 75 - 10 * 0.3 = 72.
    [[nodiscard]] double mean(const Point& x) const { return shift(x) + jump * chance(x); }
};

// Without each sample's value (as for a ratio of sums), the search never pairs samples.
class Synthetic {
public:
    Synthetic(std::vector<Response> responses, unsigned seed, bool each = true)
        : responses_{std::move(responses)}, random_{seed}, each_{each} {}

    std::vector<Measured> operator()(const Point& x, tuning::Samples samples) {
        const int end = samples.first + samples.count;
        for (int i = samples.first; i < end; ++i) ran_.push_back({x, i});
        while (static_cast<int>(draws_.size()) < end) {
            std::vector<std::pair<double, double>> draw;
            for (std::size_t j = 0; j < responses_.size(); ++j) draw.emplace_back(normal_(random_), uniform_(random_));
            draws_.push_back(draw);
        }
        std::vector<Measured> out;
        for (std::size_t j = 0; j < responses_.size(); ++j) {
            const Response& r = responses_[j];
            std::vector<double> values;
            for (int i = samples.first; i < end; ++i) {
                const auto [z, u] = draws_[static_cast<std::size_t>(i)][j];
                values.push_back(r.shift(x) + r.spread * z + (u < r.chance(x) ? r.jump : 0));
            }
            const auto interval = stats::meanInterval(values);
            out.push_back({interval.estimate, interval.low, interval.high, each_ ? values : std::vector<double>{}});
        }
        return out;
    }

    // Every sample measured at every point, in the order asked: none twice at one point.
    [[nodiscard]] const std::vector<std::pair<Point, int>>& ran() const { return ran_; }

private:
    std::vector<Response> responses_;
    std::mt19937_64 random_;
    std::normal_distribution<double> normal_;
    std::uniform_real_distribution<double> uniform_;
    std::vector<std::vector<std::pair<double, double>>> draws_;
    bool each_;
    std::vector<std::pair<Point, int>> ran_;
};

// Like a fight's duration against a factor on every open-wound chance: 90 - 18x on average.
Response duration() {
    // The jump adds -10 * 0.3x = -3x to the mean, which makes 90 - 18x. A target of 66 is
    // therefore met at x = 24 / 18, about 1.33.
    return {[](const Point& x) { return 90 - 15 * x[0]; }, 15, -10, [](const Point& x) { return 0.3 * x[0]; }};
}

TEST(TuningSearch, OneValueOneTargetMeetsTheTrueValueOnFewSamples) {
    const std::vector<tuning::Parameter> parameters{{"factor", 0.5, 2, 1}};
    const std::vector<tuning::Target> targets{{"duration", 66, 0.66}};
    // Samples a single look at the answer needs for its 95% interval to fit the tolerance.
    const double oneLook = std::pow(1.96 * 15 / 0.66, 2);
    int trulyMet = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Synthetic measure({duration()}, seed);
        // std::ref lets the search call this very object, where passing it by value would copy it
        // together with its draws.
        const auto result = tuning::search(parameters, targets, {}, std::ref(measure));
        EXPECT_EQ(result.method, Method::ROOT);
        ASSERT_EQ(result.targets[0].verdict, Verdict::MET) << "seed " << seed;
        EXPECT_FALSE(result.budgetReached);
        const auto& m = result.targets[0].measured;
        // The whole interval must fit in 0.7 of the tolerance, 66 plus or minus 0.462, and not
        // merely the estimate in the full 0.66.
        EXPECT_LE(66 - 0.7 * 0.66, m.low);
        EXPECT_LE(m.high, 66 + 0.7 * 0.66);
        trulyMet += std::abs(duration().mean(result.point) - 66) <= 0.66;
        // oneLook is (29.4 / 0.66) squared, about 1984, so the search may spend some 23,800
        // samples on finding the point and confirming it.
        EXPECT_LT(result.spent, 12 * oneLook) << "seed " << seed;
        EXPECT_EQ(result.spent, result.evaluations.back().spent);
    }
    // One seed in 20 may miss, since even a sound 95% interval leaves out the true value now and
    // then.
    EXPECT_GE(trulyMet, 19) << "the true value at the result lies within the tolerance";
}

std::vector<long long> sorted(std::vector<long long> values) {
    std::sort(values.begin(), values.end());
    return values;
}

// Given each sample's value, the root finder's later stages pair a probe with the first root for
// the slope and then spend new samples only: the search costs little more than one look at the
// answer, where measuring every point on the same samples costs several times that. Every
// sample is paid for once at each point, and the answer is truly met.
TEST(TuningSearch, PairedSamplesCostLittleMoreThanOneLookAtTheAnswer) {
    const std::vector<tuning::Parameter> parameters{{"factor", 0.5, 2, 1}};
    const std::vector<tuning::Target> targets{{"duration", 66, 0.66}};
    const double oneLook = std::pow(1.96 * 15 / (0.7 * 0.66), 2);
    std::vector<long long> paired;
    std::vector<long long> unpaired;
    int trulyMet = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        for (const bool each : {true, false}) {
            Synthetic measure({duration()}, seed, each);
            const auto result = tuning::search(parameters, targets, {}, std::ref(measure));
            const std::string what = (each ? "paired, seed " : "unpaired, seed ") + std::to_string(seed);
            ASSERT_EQ(result.targets[0].verdict, Verdict::MET) << what;
            EXPECT_EQ(result.fitted, each) << what;
            std::set<std::pair<Point, int>> distinct(measure.ran().begin(), measure.ran().end());
            if (each) {
                EXPECT_EQ(measure.ran().size(), distinct.size()) << what << ": a sample measured twice at one point";
                trulyMet += std::abs(duration().mean(result.point) - 66) <= 0.66;
                const auto& m = result.targets[0].measured;
                EXPECT_LE(66 - 0.7 * 0.66, m.low) << what;
                EXPECT_LE(m.high, 66 + 0.7 * 0.66) << what;
            }
            EXPECT_EQ(result.spent, static_cast<long long>(distinct.size())) << what;
            (each ? paired : unpaired).push_back(result.spent);
        }
    }
    EXPECT_GE(trulyMet, 19) << "the true value at the result lies within the tolerance";
    EXPECT_LT(sorted(paired)[10], 1.6 * oneLook);
    EXPECT_LT(sorted(paired)[10], 0.5 * sorted(unpaired)[10]);
}

// The plane through paired and unpaired samples, for one parameter and for two: its value where
// the samples are thin, and its first slope, come out within their intervals as often as 95%
// intervals should, on a measure whose plane is known.
TEST(TuningSearch, APairedPlaneHasIntervalsThatHoldTheTruePlane) {
    const Response plane{[](const Point& x) { return 40 + 20 * x[0] + (x.size() > 1 ? 5 * x[1] : 0); }, 10, 8,
                         [](const Point& x) { return x[0]; }};
    const auto truth = [](const Point& x) { return 40 + 28 * x[0] + (x.size() > 1 ? 5 * x[1] : 0); };
    struct Case {
        std::vector<tuning::Parameter> parameters;
        std::vector<Point> paired;  // on samples 0-199
        Point thin;                 // on samples 200-799
        Point read;
    };
    const std::vector<Case> cases{
        {{{"x", 0, 1, 0.5}}, {{0.4}, {0.5}}, {0.45}, {0.6}},
        {{{"x", 0, 1, 0.5}, {"y", 0, 1, 0.5}}, {{0.4, 0.4}, {0.5, 0.4}, {0.4, 0.5}}, {0.45, 0.45}, {0.6, 0.55}},
    };
    const std::vector<tuning::Target> targets{{"t", 50, 1}};
    const int runs = 400;
    for (const auto& c : cases) {
        int held = 0;
        int slopes = 0;
        for (unsigned seed = 1; seed <= runs; ++seed) {
            Synthetic synthetic({plane}, seed);
            const tuning::Measure measure = std::ref(synthetic);
            const tuning::Settings settings;
            const tuning::EvaluationObserver none;
            tuning::detail::Measurements m(c.parameters, targets, settings, measure, none);
            for (const Point& x : c.paired) m.at(x, 200);
            m.at(c.thin, tuning::Samples{200, 600});
            std::vector<Point> points = c.paired;
            points.push_back(c.thin);
            const auto fitted = tuning::detail::fittedPlane(m, points, 0);
            ASSERT_TRUE(fitted);
            EXPECT_EQ(fitted->samples(), 800);
            const auto at = fitted->at(c.read);
            held += at.low <= truth(c.read) && truth(c.read) <= at.high;
            slopes += std::abs(fitted->slopes()[0] - 28) <= 1.96 * fitted->slopeError(0);
        }
        const std::string what = std::to_string(c.parameters.size()) + " parameters";
        EXPECT_GE(held, 0.92 * runs) << what;
        EXPECT_LE(held, 0.985 * runs) << what;
        EXPECT_GE(slopes, 0.92 * runs) << what;
        EXPECT_LE(slopes, 0.985 * runs) << what;
    }
}

// Each optimiser's first stage, then planes through paired samples when each sample's value is
// given (at a fraction of the samples), else the optimiser's later stages.
TEST(TuningSearch, ThreeValuesTwoTargetsMeetTheTrueValuesWithEachOptimiser) {
    const std::vector<tuning::Parameter> parameters{{"a", 0, 1, 0.5}, {"b", 0, 1, 0.5}, {"c", 0, 1, 0.5}};
    const std::vector<tuning::Target> targets{{"duration", 60, 0.6}, {"share", 0.4, 0.02}};
    const Response meanOf{[](const Point& x) { return 50 + 20 * x[0] - 10 * x[1]; }, 10};
    const Response shareOf{[](const Point&) { return 0.0; }, 0, 1,
                           [](const Point& x) { return 0.15 + 0.3 * x[2] + 0.1 * x[0]; }};
    for (const Method method : {Method::AUTO, Method::BOBYQA, Method::SBPLX, Method::COBYLA}) {
        long long spent[2] = {0, 0};
        for (unsigned seed = 1; seed <= 3; ++seed) {
            for (const bool each : {true, false}) {
                Synthetic measure({meanOf, shareOf}, seed, each);
                tuning::Settings settings;
                settings.method = method;
                const auto result = tuning::search(parameters, targets, settings, std::ref(measure));
                const std::string what = std::string(tuning::methodName(method)) + ", seed " + std::to_string(seed) +
                                         (each ? ", paired" : ", unpaired");
                EXPECT_EQ(result.method, method == Method::AUTO ? Method::BOBYQA : method);
                EXPECT_EQ(result.fitted, each) << what;
                EXPECT_FALSE(result.budgetReached) << what;
                ASSERT_EQ(result.targets.size(), 2U);
                EXPECT_EQ(result.targets[0].verdict, Verdict::MET) << what;
                EXPECT_EQ(result.targets[1].verdict, Verdict::MET) << what;
                EXPECT_NEAR(meanOf.mean(result.point), 60, 0.6) << what;
                EXPECT_NEAR(shareOf.mean(result.point), 0.4, 0.02) << what;
                EXPECT_LE(result.spent, 200000) << what;
                spent[each ? 0 : 1] += result.spent;
            }
        }
        EXPECT_LT(spent[0], 0.6 * static_cast<double>(spent[1])) << tuning::methodName(method);
    }
}

// Out of reach, or reachable only at a bound: decided on the first stage's few samples.
TEST(TuningSearch, ATargetAtTheEdgeOfTheRangesIsDecidedWithTheBoundThatStopsIt) {
    // With one value the mean runs from 50 to 60, with two from 50 to 70. The size check lets one
    // response serve both kinds of case.
    const Response rising{[](const Point& x) { return 50 + 10 * x[0] + (x.size() > 1 ? 10 * x[1] : 0); }, 5};
    struct Case {
        std::vector<tuning::Parameter> parameters;
        tuning::Target target;
        Verdict verdict;
        // The mean nearest to the target within the ranges. For 63 with a tolerance of 4 that is
        // 60, which lies inside 59 to 67 and so still counts as met.
        double closest;
    };
    const std::vector<Case> cases{
        {{{"x", 0, 1, 0.5}}, {"far above", 70, 0.5}, Verdict::UNREACHABLE, 60},
        {{{"x", 0, 1, 0.5}}, {"far below", 40, 0.5}, Verdict::UNREACHABLE, 50},
        {{{"x", 0, 1, 0.5}}, {"just within", 63, 4}, Verdict::MET, 60},
        {{{"x", 0, 1, 0.5}, {"y", 0, 1, 0.5}}, {"far above, two values", 80, 0.5}, Verdict::UNREACHABLE, 70},
    };
    for (const auto& c : cases) {
        Synthetic measure({rising}, 7);
        const auto result = tuning::search(c.parameters, {c.target}, {}, std::ref(measure));
        const auto& outcome = result.targets.at(0);
        EXPECT_EQ(outcome.verdict, c.verdict) << c.target.name;
        EXPECT_NEAR(outcome.measured.value, c.closest, 1.5) << c.target.name;
        ASSERT_EQ(outcome.limits.size(), c.parameters.size()) << c.target.name;
        // There is one limit per parameter. 55 separates the cases stopped at the upper bounds,
        // with 60 or 70 as closest, from the one stopped at the lower bound, with 50.
        for (const auto& limit : outcome.limits) EXPECT_EQ(limit.upper, c.closest > 55) << c.target.name;
        EXPECT_LE(result.spent, 20000) << c.target.name << ": not searched for long";
    }
}

TEST(TuningSearch, NeverMeasuresMoreThanTheBudget) {
    for (const Method method : {Method::ROOT, Method::BOBYQA}) {
        Synthetic measure({duration()}, 3);
        tuning::Settings settings;
        settings.method = method;
        settings.maxSamples = 1500;
        // A tolerance of 0.1 would need about (1.96 * 15 / 0.1) squared, some 86,000 samples, so
        // 1500 must run out first. The best point so far is still returned, with the verdict left
        // undecided.
        const auto result = tuning::search({{"factor", 0.5, 2, 1}}, {{"duration", 66, 0.1}}, settings, std::ref(measure));
        EXPECT_TRUE(result.budgetReached) << tuning::methodName(method);
        EXPECT_LE(result.spent, 1500);
        EXPECT_EQ(result.targets.at(0).verdict, Verdict::UNDECIDED);
        EXPECT_FALSE(result.point.empty());
    }
}

TEST(TuningSearch, AFailingMeasurementIsThrownAsItWas) {
    for (const Method method : {Method::ROOT, Method::BOBYQA, Method::COBYLA}) {
        int calls = 0;
        const tuning::Measure failing = [&calls](const Point&, tuning::Samples) -> std::vector<Measured> {
            if (++calls == 2) throw std::runtime_error("the worker died");
            return {{60, 59, 61, {}}};
        };
        tuning::Settings settings;
        settings.method = method;
        try {
            tuning::search({{"x", 0, 1, 0.5}}, {{"t", 10, 1}}, settings, failing);
            ADD_FAILURE() << tuning::methodName(method) << ": no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "the worker died") << tuning::methodName(method);
        }
    }
}

TEST(TuningSearch, RefusesWhatCannotBeSearched) {
    const tuning::Measure none = [](const Point&, tuning::Samples) { return std::vector<Measured>{{0, 0, 0, {}}}; };
    const tuning::Parameter good{"x", 0, 1, 0.5};
    const tuning::Target target{"t", 1, 0.1};
    tuning::Settings rootTwoTargets;
    rootTwoTargets.method = Method::ROOT;
    tuning::Settings tooFew;
    tooFew.firstSamples = 1;
    struct Case {
        const char* what;
        std::vector<tuning::Parameter> parameters;
        std::vector<tuning::Target> targets;
        tuning::Settings settings;
    };
    const std::vector<Case> cases{
        {"no parameter", {}, {target}, {}},
        {"no target", {good}, {}, {}},
        {"an empty range", {{"x", 1, 1, 1}}, {target}, {}},
        {"an inverted range", {{"x", 2, 1, 1}}, {target}, {}},
        {"a tolerance of 0", {good}, {{"t", 1, 0}}, {}},
        {"a negative tolerance", {good}, {{"t", 1, -0.1}}, {}},
        {"the root finder on two targets", {good}, {target, target}, rootTwoTargets},
        {"one sample", {good}, {target}, tooFew},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(tuning::search(c.parameters, c.targets, c.settings, none), std::invalid_argument) << c.what;
    }
}

TEST(TuningSearch, RoundsToSixSignificantDigits) {
    EXPECT_EQ(tuning::rounded(1.23456789), 1.23457);
    // Significant digits, not decimals: a fixed number of decimals would lose most of a small
    // value like this.
    EXPECT_EQ(tuning::rounded(0.000123456789), 0.000123457);
    EXPECT_EQ(tuning::rounded(0), 0);
    // Rounding a rounded value must change nothing, or a point passed through twice would drift.
    EXPECT_EQ(tuning::rounded(tuning::rounded(2.0 / 3)), tuning::rounded(2.0 / 3));
}

}  // namespace
