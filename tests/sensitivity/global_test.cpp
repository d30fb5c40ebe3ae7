#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvaro_sensitivity/global.h"
#include "support/sensitivity_synthetic.h"

namespace {

using sensitivity::GlobalRequest;
using synthetic::keyOf;
using synthetic::normal;

// Ishigami's function, a = 7, b = 0.1, on [-pi, pi]^3: its indices are known in closed form
// (Ishigami and Homma 1990; Sobol' and Levitan 1999).
double ishigami(const std::vector<double>& x) {
    return std::sin(x[0]) + 7 * std::sin(x[1]) * std::sin(x[1]) + 0.1 * std::pow(x[2], 4) * std::sin(x[0]);
}

struct Known {
    std::vector<double> first;
    std::vector<double> total;
};

Known ishigamiIndices() {
    const double pi4 = std::pow(std::numbers::pi, 4);
    const double v1 = 0.5 * std::pow(1 + 0.1 * pi4 / 5, 2);
    const double v2 = 49.0 / 8;
    const double v13 = 8 * 0.01 * pi4 * pi4 / 225;
    const double v = v1 + v2 + v13;
    return {{v1 / v, v2 / v, 0}, {(v1 + v13) / v, v2 / v, v13 / v}};
}

// A deterministic function of the point on every sample, plus noise: `shared` the same at every
// point of a sample (a seed's luck), `own` drawn afresh at every point.
struct Noisy {
    std::function<double(const std::vector<double>&)> f;
    double shared = 0;
    double own = 0;
    std::vector<GlobalRequest> asked = {};
    int calls = 0;

    std::vector<std::vector<double>> operator()(const std::vector<GlobalRequest>& requests) {
        ++calls;
        asked = requests;
        std::vector<std::vector<double>> answers;
        for (const auto& r : requests) {
            std::uint64_t point = 0;
            for (const double x : r.values) point = synthetic::mixed(point ^ static_cast<std::uint64_t>(std::llround(x * 1e9)));
            std::vector<double> numbers;
            for (long long i = r.first; i < r.first + r.count; ++i) {
                const auto sample = static_cast<std::uint64_t>(i);
                numbers.push_back(f(r.values) + shared * normal(keyOf({sample})) + own * normal(keyOf({sample, point})));
            }
            answers.push_back(std::move(numbers));
        }
        return answers;
    }
};

const std::vector<sensitivity::Range> cube{{"x1", -std::numbers::pi, std::numbers::pi},
                                           {"x2", -std::numbers::pi, std::numbers::pi},
                                           {"x3", -std::numbers::pi, std::numbers::pi}};

void expectIndices(const sensitivity::GlobalIndices& got, const Known& known, double near) {
    for (std::size_t i = 0; i < known.first.size(); ++i) {
        EXPECT_NEAR(got.first[i].estimate, known.first[i], near) << "first-order, value " << i;
        EXPECT_NEAR(got.total[i].estimate, known.total[i], near) << "total, value " << i;
        EXPECT_LE(got.first[i].low, known.first[i]) << "first-order, value " << i;
        EXPECT_GE(got.first[i].high, known.first[i]) << "first-order, value " << i;
        EXPECT_LE(got.total[i].low, known.total[i]) << "total, value " << i;
        EXPECT_GE(got.total[i].high, known.total[i]) << "total, value " << i;
    }
}

TEST(SensitivityGlobal, FindsIshigamisIndicesWithoutNoise) {
    Noisy f{ishigami};
    sensitivity::GlobalSettings settings;
    settings.rows = 4096;
    settings.samples = 2;
    const auto result = sensitivity::sobolIndices(cube, {"f"}, settings, std::ref(f));
    expectIndices(result.measures[0], ishigamiIndices(), 0.04);
    EXPECT_NEAR(result.measures[0].noise, 0, 1e-12);
}

// The noise of a point's mean, a tenth of the variance here, inflates every total index and
// deflates every first-order one unless it is taken out; shared noise cancels within a row.
TEST(SensitivityGlobal, TakesTheNoiseOfEachPointsMeanOutOfTheIndices) {
    struct Case {
        double shared;
        double own;
    };
    for (const Case& c : {Case{0, 4}, Case{8, 4}}) {
        Noisy f{ishigami, c.shared, c.own};
        sensitivity::GlobalSettings settings;
        settings.rows = 4096;
        settings.samples = 10;
        const auto result = sensitivity::sobolIndices(cube, {"f"}, settings, std::ref(f));
        SCOPED_TRACE("shared " + std::to_string(c.shared) + ", own " + std::to_string(c.own));
        expectIndices(result.measures[0], ishigamiIndices(), 0.05);
        EXPECT_NEAR(result.measures[0].variance, 13.84, 1.5);
    }
}

// A linear function of uniform values: each index is a_i^2 / sum a^2, first-order and total
// alike, and the value with no coefficient has none.
TEST(SensitivityGlobal, ALinearFunctionSharesItsVarianceByTheSquaresOfItsSlopes) {
    Noisy f{[](const std::vector<double>& x) { return 3 * x[0] - 2 * x[1] + 0 * x[2] + x[3]; }, 1, 0.3};
    const std::vector<sensitivity::Range> unit{{"a", 0, 1}, {"b", 0, 1}, {"inert", 0, 1}, {"c", 0, 1}};
    sensitivity::GlobalSettings settings;
    settings.rows = 2048;
    const auto result = sensitivity::sobolIndices(unit, {"f"}, settings, std::ref(f));
    const Known known{{9.0 / 14, 4.0 / 14, 0, 1.0 / 14}, {9.0 / 14, 4.0 / 14, 0, 1.0 / 14}};
    expectIndices(result.measures[0], known, 0.04);
    EXPECT_LT(result.measures[0].total[2].high, 0.01);
}

// Intervals that hold the truth about as often as they say, over designs of other seeds.
TEST(SensitivityGlobal, IntervalsHoldTheTrueIndicesAtAboutTheirConfidence) {
    Noisy f{[](const std::vector<double>& x) { return 2 * x[0] + x[1] + x[0] * x[1] * 4; }, 0.5, 0.5};
    const std::vector<sensitivity::Range> unit{{"a", 0, 1}, {"b", 0, 1}};
    // f = 2a + b + 4ab: with a, b uniform, V_a = (2 + 2)^2 / 12, V_b = (1 + 2)^2 / 12, V_ab = 16 / 144.
    const double va = 16.0 / 12;
    const double vb = 9.0 / 12;
    const double vab = 16.0 / 144;
    const double v = va + vb + vab;
    const std::vector<double> truth{va / v, vb / v, (va + vab) / v, (vb + vab) / v};
    int held = 0;
    int asked = 0;
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        sensitivity::GlobalSettings settings;
        settings.rows = 256;
        settings.samples = 4;
        settings.resamples = 200;
        settings.seed = seed;
        const auto got = sensitivity::sobolIndices(unit, {"f"}, settings, std::ref(f)).measures[0];
        const std::vector<sensitivity::Index> indices{got.first[0], got.first[1], got.total[0], got.total[1]};
        for (std::size_t k = 0; k < indices.size(); ++k) {
            ++asked;
            held += indices[k].low <= truth[k] && truth[k] <= indices[k].high ? 1 : 0;
        }
    }
    EXPECT_GE(static_cast<double>(held) / asked, 0.88);
}

// One call with every point; the points of a row share their samples, rows do not.
TEST(SensitivityGlobal, AsksEveryPointInOneCallEachRowOnItsOwnSamples) {
    Noisy f{ishigami};
    sensitivity::GlobalSettings settings;
    settings.rows = 16;
    settings.samples = 5;
    const auto result = sensitivity::sobolIndices(cube, {"f"}, settings, std::ref(f));
    EXPECT_EQ(f.calls, 1);
    ASSERT_EQ(f.asked.size(), 16U * 5);
    EXPECT_EQ(result.spent, 16 * 5 * 5);
    for (std::size_t p = 0; p < f.asked.size(); ++p) {
        const auto& point = f.asked[p];
        const std::size_t row = p / 5;
        EXPECT_EQ(point.first, static_cast<long long>(row) * 5);
        EXPECT_EQ(point.count, 5);
        const auto& a = f.asked[row * 5];
        const auto& b = f.asked[row * 5 + 1];
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_GE(point.values[i], -std::numbers::pi);
            EXPECT_LE(point.values[i], std::numbers::pi);
            if (p % 5 >= 2) {
                EXPECT_EQ(point.values[i], i == p % 5 - 2 ? b.values[i] : a.values[i]);
            }
        }
    }
    Noisy again{ishigami};
    sensitivity::sobolIndices(cube, {"f"}, settings, std::ref(again));
    EXPECT_EQ(again.asked, f.asked);
}

TEST(SensitivityGlobal, RefusesRangesAndSettingsItCannotUse) {
    Noisy f{ishigami};
    const sensitivity::GlobalSettings good;
    auto few = good;
    few.rows = 4;
    struct Case {
        std::vector<sensitivity::Range> ranges;
        std::vector<std::string> measures;
        sensitivity::GlobalSettings settings;
        std::string message;
    };
    const std::vector<Case> cases{
        {{}, {"f"}, good, "no values"},
        {cube, {}, good, "no measures"},
        {{{"x", 1, 1}}, {"f"}, good, "x: the range is empty"},
        {{{"x", 0, 1}, {"x", 0, 2}}, {"f"}, good, "x: the value is given twice"},
        {cube, {"f", "f"}, good, "a measure is given twice"},
        {cube, {"f"}, few, "settings out of bounds"},
    };
    for (const Case& c : cases) {
        try {
            sensitivity::sobolIndices(c.ranges, c.measures, c.settings, std::ref(f));
            ADD_FAILURE() << c.message << ": not refused";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(f.calls, 0);
}

}  // namespace
