// Confidence intervals and two-sided tests of a candidate against a baseline, from counts and
// samples only: proportions, means and ratios, for independent samples or for pairs (the
// same seed on both sides). Quantiles come from Boost.Math.
#pragma once

#include <limits>
#include <span>
#include <vector>

namespace stats {

struct Interval {
    double estimate = 0;
    double low = 0;
    double high = 0;
};

// Candidate minus baseline, its confidence interval, a standard error (what the sequential
// test reads) and the two-sided p-value of "no difference". `degreesOfFreedom` are those of the
// standard error (infinite where it is not a sample variance's); `informative` counts the
// observations that carry information on the difference: pairs that differ, or values other
// than the most common one (for a share, the rarer outcome), since a spread estimated from a
// handful of them is not to be trusted however many observations there are.
struct Difference {
    double baseline = 0;
    double candidate = 0;
    double estimate = 0;
    double low = 0;
    double high = 0;
    double standardError = 0;
    double pValue = 1;
    double degreesOfFreedom = std::numeric_limits<double>::infinity();
    long long informative = 0;
};

struct Count {
    long long successes = 0;
    long long trials = 0;
};

// Wilson's score interval; with no trials the estimate is 0 and the interval [0, 1].
Interval proportionInterval(Count count, double confidence = 0.95);

// Independent samples: Newcombe's hybrid score interval (his method 10, built from the two
// Wilson intervals), which keeps its coverage near 0 and 1 where the Wald interval fails; the
// p-value is the pooled score test's. The standard error adds one success and one failure
// to each side (Agresti and Caffo), so it is never 0 for a measure that has not happened yet.
Difference proportionDifference(Count baseline, Count candidate, double confidence = 0.95);

// Pairs of outcomes, one per seed: yes on both sides, only on one, on neither.
struct PairedCounts {
    long long both = 0;
    long long baselineOnly = 0;
    long long candidateOnly = 0;
    long long neither = 0;
};
// Throws std::invalid_argument when the sides differ in length.
PairedCounts countPairs(const std::vector<bool>& baseline, const std::vector<bool>& candidate);

// Newcombe's paired hybrid score interval (method 10, with the phi correlation); the p-value is
// the exact McNemar test's. The standard error adds half a discordant pair to each side.
Difference pairedProportionDifference(PairedCounts pairs, double confidence = 0.95);

// Welch's t interval and test; at least two values a side, else std::invalid_argument.
Difference meanDifference(std::span<const double> baseline, std::span<const double> candidate,
                          double confidence = 0.95);
// Student's t on the per-pair differences; the sides must have the same length, at least two.
Difference pairedMeanDifference(std::span<const double> baseline, std::span<const double> candidate,
                                double confidence = 0.95);

// A rate such as "counters per 100 attacks": per unit (fight), the events and the exposure
// they are counted over. The rate is sum(events) / sum(exposure) * per; its standard error is
// the ratio estimator's (delta method over units), since events within a unit are not
// independent. At least two units a side and some exposure, else std::invalid_argument.
struct RatioSample {
    std::span<const double> events;
    std::span<const double> exposure;
};
Difference ratioDifference(RatioSample baseline, RatioSample candidate, double per = 1, double confidence = 0.95);
// Units paired by index (the same seed on both sides).
Difference pairedRatioDifference(RatioSample baseline, RatioSample candidate, double per = 1,
                                 double confidence = 0.95);

// The two-sided normal quantile of a confidence level (1.96 for 0.95).
double normalQuantile(double confidence);

}  // namespace stats
