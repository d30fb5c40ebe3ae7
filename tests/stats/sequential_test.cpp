#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvaro_stats/intervals.h"
#include "kelvaro_stats/sequential.h"

namespace {

using stats::SequentialDesign;
using stats::SequentialTest;
using stats::Verdict;

TEST(SequentialTest, DecidesAtWaldsBoundsAndKeepsItsVerdict) {
    SequentialTest test({1.0, 0.05, 0.05});
    EXPECT_NEAR(test.upperBound(), std::log(0.95 / 0.025), 1e-12);
    EXPECT_NEAR(test.lowerBound(), std::log(0.05 / 0.975), 1e-12);
    EXPECT_EQ(test.look(0.3, 1.0), Verdict::UNDECIDED);
    EXPECT_NEAR(test.logRatioUp(), 0.3 - 0.5, 1e-12);
    EXPECT_NEAR(test.logRatioDown(), -0.3 - 0.5, 1e-12);
    EXPECT_EQ(test.look(-2.0, 0.4), Verdict::CHANGED) << "a large fall is a change too";
    EXPECT_EQ(test.look(0.0, 0.01), Verdict::CHANGED);

    SequentialTest same({1.0});
    EXPECT_EQ(same.look(0.0, 0.0), Verdict::UNCHANGED) << "identical fights on both sides";
    SequentialTest apart({1.0});
    EXPECT_EQ(apart.look(0.7, 0.0), Verdict::CHANGED);
    SequentialTest nothingYet({1.0});
    EXPECT_EQ(nothingYet.look(NAN, NAN), Verdict::UNDECIDED);

    for (const SequentialDesign bad : {SequentialDesign{0.0}, SequentialDesign{-1.0}, SequentialDesign{1.0, 0.0},
                                       SequentialDesign{1.0, 0.05, 1.0}}) {
        EXPECT_THROW(SequentialTest{bad}, std::invalid_argument);
    }
}

// One sequential comparison on synthetic data: batches of `batch` observations a side, a
// first look after `firstLook`, at most `most` a side; the verdict and the observations used.
enum class Data { NORMAL_PAIRS, NORMAL_INDEPENDENT, BERNOULLI_INDEPENDENT };

struct Scenario {
    std::string name;
    Data data;
    double change;  // true candidate minus baseline, in units of the design's effect
    int batch;
};

struct Outcome {
    Verdict verdict = Verdict::UNDECIDED;
    int observations = 0;
};

// Running sums of one sample.
struct Sums {
    double n = 0;
    double sum = 0;
    double squares = 0;
    void add(double x) {
        ++n;
        sum += x;
        squares += x * x;
    }
    [[nodiscard]] double mean() const { return sum / n; }
    [[nodiscard]] double variance() const { return (squares - sum * sum / n) / (n - 1); }
};

constexpr double effect = 0.25;  // a quarter of the observations' standard deviation
constexpr double bernoulliEffect = 0.1;
constexpr int firstLook = 20;
constexpr int most = 5000;

Outcome runOnce(const Scenario& s, std::mt19937_64& random) {
    const bool bernoulli = s.data == Data::BERNOULLI_INDEPENDENT;
    SequentialTest test({bernoulli ? bernoulliEffect : effect});
    const double shift = s.change * (bernoulli ? bernoulliEffect : effect);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    Sums baseline;
    Sums candidate;
    Sums differences;
    long long baseWins = 0;
    long long candWins = 0;
    for (int n = 1; n <= most; ++n) {
        if (s.data == Data::NORMAL_PAIRS) {
            // A pair shares most of its spread, as fights with one seed do.
            const double shared = noise(random);
            const double a = shared + 0.6 * noise(random);
            const double b = shared + 0.6 * noise(random) + shift;
            differences.add(b - a);
        } else if (s.data == Data::NORMAL_INDEPENDENT) {
            baseline.add(noise(random));
            candidate.add(noise(random) + shift);
        } else {
            baseWins += unit(random) < 0.45 ? 1 : 0;
            candWins += unit(random) < 0.45 + shift ? 1 : 0;
        }
        if (n < firstLook || (n - firstLook) % s.batch != 0) continue;
        double estimate = 0;
        double se = 0;
        if (s.data == Data::NORMAL_PAIRS) {
            estimate = differences.mean();
            se = std::sqrt(differences.variance() / differences.n);
        } else if (s.data == Data::NORMAL_INDEPENDENT) {
            estimate = candidate.mean() - baseline.mean();
            se = std::sqrt(baseline.variance() / baseline.n + candidate.variance() / candidate.n);
        } else {
            const auto d = stats::proportionDifference({baseWins, n}, {candWins, n});
            estimate = d.estimate;
            se = d.standardError;
        }
        if (const Verdict v = test.look(estimate, se); v != Verdict::UNDECIDED) return {v, n};
    }
    return {Verdict::UNDECIDED, most};
}

struct Rates {
    double changed = 0;
    double unchanged = 0;
    double meanObservations = 0;
};

// 1000 runs: a rate of 0.05 is known to about 0.007.
constexpr int runs = 1000;

Rates rates(const Scenario& s, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    Rates r;
    for (int i = 0; i < runs; ++i) {
        const Outcome o = runOnce(s, random);
        r.changed += o.verdict == Verdict::CHANGED ? 1.0 / runs : 0;
        r.unchanged += o.verdict == Verdict::UNCHANGED ? 1.0 / runs : 0;
        r.meanObservations += static_cast<double>(o.observations) / runs;
    }
    return r;
}

const std::vector<Data> allData{Data::NORMAL_PAIRS, Data::NORMAL_INDEPENDENT, Data::BERNOULLI_INDEPENDENT};

std::string nameOf(Data data) {
    switch (data) {
        case Data::NORMAL_PAIRS: return "normal pairs";
        case Data::NORMAL_INDEPENDENT: return "independent normal samples";
        case Data::BERNOULLI_INDEPENDENT: return "independent win rates";
    }
    return "";
}

TEST(SequentialTest, AnAAComparisonRarelyCallsAChangeHoweverOftenItLooks) {
    for (const Data data : allData) {
        for (const int batch : {5, 50}) {
            const Scenario s{nameOf(data), data, 0.0, batch};
            SCOPED_TRACE(s.name + ", a look every " + std::to_string(batch));
            const Rates r = rates(s, 21);
            EXPECT_LE(r.changed, 0.07) << "alpha is 0.05";
            EXPECT_GE(r.unchanged, 0.9) << "the test ends by saying nothing changed";
        }
    }
}

TEST(SequentialTest, APlantedChangeIsFoundWithFewerObservationsThanAFixedTest) {
    for (const Data data : allData) {
        const Scenario s{nameOf(data), data, 1.0, 10};
        SCOPED_TRACE(s.name);
        const Rates r = rates(s, 22);
        EXPECT_LE(r.unchanged, 0.07) << "beta is 0.05";
        EXPECT_GE(r.changed, 0.9);
        // One observation's standard deviation, as fixedSampleSize wants it.
        const double sd = data == Data::NORMAL_PAIRS      ? 0.6 * std::sqrt(2.0)
                          : data == Data::NORMAL_INDEPENDENT ? std::sqrt(2.0)
                                                             : std::sqrt(0.45 * 0.55 + 0.55 * 0.45);
        const double fixed = stats::fixedSampleSize({data == Data::BERNOULLI_INDEPENDENT ? bernoulliEffect : effect}, sd);
        EXPECT_LT(r.meanObservations, 0.75 * fixed) << "a fixed test needs " << fixed;

        const Scenario large{nameOf(data) + ", a change twice as large and downwards", data, -2.0, 10};
        EXPECT_GE(rates(large, 23).changed, 0.99) << large.name;
    }
}

TEST(SequentialTest, FixedSampleSizeIsTheTextbookOne) {
    // (1.959964 + 1.644854)^2 = 12.995 observations per unit of (sd / effect)^2.
    EXPECT_EQ(stats::fixedSampleSize({1.0}, 1.0), 13);
    EXPECT_EQ(stats::fixedSampleSize({0.1}, 1.0), 1300);
}

}  // namespace
