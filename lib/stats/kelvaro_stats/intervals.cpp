/*
 * Estimates how far a candidate lies from a baseline, with an interval, a standard error and a
 * p-value. Means and ratios are reduced to moments and end in tDifference; a ratio first becomes
 * one linearised value per unit, so it can be treated like a mean. Proportions take another path:
 * each side gets its own score interval, and the distances from estimate to bound are combined
 * into the interval of the difference. The inner helpers momentsOf and tDifference check nothing,
 * so sizes and confidence must be validated before they run.
 */
#include "kelvaro_stats/intervals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

namespace stats {
namespace {

// Passed as degrees of freedom, this selects the normal distribution in tQuantile and twoSidedP.
constexpr double infinite = std::numeric_limits<double>::infinity();

// The negated condition also rejects NaN, which fails both comparisons.
void requireConfidence(double confidence) {
    if (!(confidence > 0 && confidence < 1)) throw std::invalid_argument("confidence must lie between 0 and 1");
}

// Splits what the confidence leaves over between both tails: 0.95 gives p = 0.975, and so about
// 1.96 for the normal distribution.
double tQuantile(double confidence, double degreesOfFreedom) {
    const double p = 1 - (1 - confidence) / 2;
    if (std::isinf(degreesOfFreedom)) return boost::math::quantile(boost::math::normal(), p);
    return boost::math::quantile(boost::math::students_t(degreesOfFreedom), p);
}

// Doubles the upper tail beyond the absolute statistic. The complement computes that tail
// directly, which keeps precision for large statistics where 1 - cdf would round to 0.
double twoSidedP(double statistic, double degreesOfFreedom) {
    const double tail = std::isinf(degreesOfFreedom)
                            ? boost::math::cdf(boost::math::complement(boost::math::normal(), std::abs(statistic)))
                            : boost::math::cdf(boost::math::complement(boost::math::students_t(degreesOfFreedom),
                                                                       std::abs(statistic)));
    return std::min(1.0, 2 * tail);
}

// The interval and test of a difference whose estimate is t-distributed with `degreesOfFreedom`.
// With no spread at all the difference is known exactly.
Difference tDifference(double baseline, double candidate, double standardError, double degreesOfFreedom,
                       double confidence) {
    // The last field, informative, stays 0 here; the public functions fill it in, because what
    // counts depends on their kind of data.
    Difference d{baseline, candidate, candidate - baseline, 0, 0, standardError, 1, degreesOfFreedom, 0};
    // Returning early avoids dividing by a zero standard error. If every pair differs by exactly
    // 2, the interval is [2, 2] and the p-value 0; if none differs, the p-value is 1.
    if (standardError <= 0) {
        d.low = d.high = d.estimate;
        d.pValue = d.estimate == 0 ? 1 : 0;
        return d;
    }
    const double half = tQuantile(confidence, degreesOfFreedom) * standardError;
    d.low = d.estimate - half;
    d.high = d.estimate + half;
    d.pValue = twoSidedP(d.estimate / standardError, degreesOfFreedom);
    return d;
}

struct Moments {
    double n = 0;
    double mean = 0;
    double variance = 0;  // sample variance, n - 1 in the denominator
};

// Needs at least two values, since the variance divides by n - 1. The mean is finished in a first
// pass before the squared deviations are summed in a second.
Moments momentsOf(std::span<const double> values) {
    Moments m;
    m.n = static_cast<double>(values.size());
    m.mean = std::accumulate(values.begin(), values.end(), 0.0) / m.n;
    double squares = 0;
    for (const double v : values) squares += (v - m.mean) * (v - m.mean);
    m.variance = squares / (m.n - 1);
    return m;
}

// Values other than the most common one, counted over both samples.
long long otherThanMostCommon(std::span<const double> a, std::span<const double> b) {
    std::vector<double> all(a.begin(), a.end());
    all.insert(all.end(), b.begin(), b.end());
    std::sort(all.begin(), all.end());
    std::size_t most = 0;
    // Sorting has made equal values adjacent, so each pass measures one group and jumps past it.
    // For {0, 0, 1} and {0, 2} the largest group is the three zeros, which leaves 2.
    for (std::size_t i = 0; i < all.size();) {
        std::size_t j = i;
        while (j < all.size() && all[j] == all[i]) ++j;
        most = std::max(most, j - i);
        i = j;
    }
    return static_cast<long long>(all.size() - most);
}

// The comparison is exact, so even a tiny difference within a pair counts as informative.
long long nonZero(std::span<const double> values) {
    return std::count_if(values.begin(), values.end(), [](double v) { return v != 0; });
}

// Guards the n - 1 in variances and degrees of freedom, which would be 0 for a single value.
void requireTwo(std::size_t size, const char* what) {
    if (size < 2) throw std::invalid_argument(std::string(what) + " needs at least two values a side");
}

// Welch and Satterthwaite's degrees of freedom of a difference of two independent means.
Difference welch(double baseline, double candidate, const Moments& a, const Moments& b, double confidence) {
    const double va = a.variance / a.n;
    const double vb = b.variance / b.n;
    const double se = std::sqrt(va + vb);
    // Two sides of 10 values with equal variances give 18 degrees of freedom; unequal variances
    // give fewer.
    const double df = (va + vb) * (va + vb) / (va * va / (a.n - 1) + vb * vb / (b.n - 1));
    // When neither side varies, df is 0 / 0. Infinity replaces the NaN, and tDifference then takes
    // its branch for zero standard error.
    return tDifference(baseline, candidate, se, std::isfinite(df) ? df : infinite, confidence);
}

// A ratio estimate and, per unit, its linearised value (y - R x) / mean(x): the sample of
// values whose mean's variance is the ratio's variance by the delta method.
struct Linearised {
    double ratio = 0;
    std::vector<double> values;
};

// Scales both the ratio and the values by per, so the standard error comes out in the ratio's
// units. Events {1, 3} over exposures {2, 2} with per 1 give ratio 1 and values {-0.5, 0.5}. The
// values sum to 0 up to rounding, so they carry only the spread and the ratio has to travel beside
// them.
Linearised linearise(RatioSample sample, double per) {
    if (sample.events.size() != sample.exposure.size()) {
        throw std::invalid_argument("a ratio needs as many exposures as event counts");
    }
    requireTwo(sample.events.size(), "a ratio");
    const double events = std::accumulate(sample.events.begin(), sample.events.end(), 0.0);
    const double exposure = std::accumulate(sample.exposure.begin(), sample.exposure.end(), 0.0);
    // Must precede the division by exposure; written negated so that a NaN total is rejected too.
    if (!(exposure > 0)) throw std::invalid_argument("a ratio needs some exposure");
    const double ratio = events / exposure;
    const double meanExposure = exposure / static_cast<double>(sample.exposure.size());
    Linearised l{ratio * per, {}};
    l.values.reserve(sample.events.size());
    for (std::size_t i = 0; i < sample.events.size(); ++i) {
        l.values.push_back(per * (sample.events[i] - ratio * sample.exposure[i]) / meanExposure);
    }
    return l;
}

}  // namespace

double normalQuantile(double confidence) {
    requireConfidence(confidence);
    return tQuantile(confidence, infinite);
}

Interval proportionInterval(Count count, double confidence) {
    // Comes before the test for no trials, so an invalid confidence throws even for an empty
    // count.
    const double z = normalQuantile(confidence);
    if (count.trials <= 0) return {0, 0, 1};
    const double n = static_cast<double>(count.trials);
    const double x = static_cast<double>(count.successes);
    // The centre is pulled from x / n towards one half, more strongly for few trials. At 0.95, 0
    // of 10 gives centre and half width of about 0.139 each, so the interval runs from 0 to about
    // 0.28.
    const double centre = (x + z * z / 2) / (n + z * z);
    const double half = z / (n + z * z) * std::sqrt(x * (n - x) / n + z * z / 4);
    // The estimate stays the raw share and is generally not the middle of the interval. The clamps
    // remove rounding just outside [0, 1].
    return {x / n, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

Difference proportionDifference(Count baseline, Count candidate, double confidence) {
    const Interval a = proportionInterval(baseline, confidence);
    const Interval b = proportionInterval(candidate, confidence);
    Difference d{a.estimate, b.estimate, b.estimate - a.estimate, 0, 0, 0, 1, infinite, 0};
    const long long events = baseline.successes + candidate.successes;
    // Takes the rarer outcome over both sides: 3 successes in 200 trials, or 197, both give 3.
    d.informative = std::min(events, baseline.trials + candidate.trials - events);
    // The difference is lowest when the candidate is low and the baseline high, so this end joins
    // the candidate's lower distance to the baseline's upper one; the high end mirrors it.
    d.low = d.estimate - std::hypot(b.estimate - b.low, a.high - a.estimate);
    d.high = d.estimate + std::hypot(b.high - b.estimate, a.estimate - a.low);

    const double na = static_cast<double>(baseline.trials);
    const double nb = static_cast<double>(candidate.trials);
    // These adjusted shares feed only standardError; the interval and the p-value do not use them.
    const double pa = (static_cast<double>(baseline.successes) + 1) / (na + 2);
    const double pb = (static_cast<double>(candidate.successes) + 1) / (nb + 2);
    d.standardError = std::sqrt(pa * (1 - pa) / (na + 2) + pb * (1 - pb) / (nb + 2));

    if (na > 0 && nb > 0) {
        const double pooled = static_cast<double>(baseline.successes + candidate.successes) / (na + nb);
        const double se0 = std::sqrt(pooled * (1 - pooled) * (1 / na + 1 / nb));
        // The pooled error is 0 when all trials on both sides had the same outcome. The p-value
        // then keeps its initial 1, as it does when a side has no trials.
        if (se0 > 0) d.pValue = twoSidedP(d.estimate / se0, infinite);
    }
    return d;
}

PairedCounts countPairs(const std::vector<bool>& baseline, const std::vector<bool>& candidate) {
    if (baseline.size() != candidate.size()) throw std::invalid_argument("paired outcomes need sides of one length");
    PairedCounts pairs;
    for (std::size_t i = 0; i < baseline.size(); ++i) {
        if (baseline[i] && candidate[i]) ++pairs.both;
        if (baseline[i] && !candidate[i]) ++pairs.baselineOnly;
        if (!baseline[i] && candidate[i]) ++pairs.candidateOnly;
        if (!baseline[i] && !candidate[i]) ++pairs.neither;
    }
    return pairs;
}

Difference pairedProportionDifference(PairedCounts pairs, double confidence) {
    const double a = static_cast<double>(pairs.both);
    const double b = static_cast<double>(pairs.baselineOnly);
    const double c = static_cast<double>(pairs.candidateOnly);
    const double dd = static_cast<double>(pairs.neither);
    const long long total = pairs.both + pairs.baselineOnly + pairs.candidateOnly + pairs.neither;
    // Each side's successes are the pairs where both said yes plus those where it alone did; both
    // sides share the total number of pairs.
    const Interval base = proportionInterval({pairs.both + pairs.baselineOnly, total}, confidence);
    const Interval cand = proportionInterval({pairs.both + pairs.candidateOnly, total}, confidence);
    Difference d{base.estimate, cand.estimate, cand.estimate - base.estimate, 0, 0, 0, 1, infinite,
                 pairs.baselineOnly + pairs.candidateOnly};

    const double margins = (a + b) * (c + dd) * (a + c) * (b + dd);
    // If one side is all yes or all no, a margin is 0 and the correlation undefined. Using 0 makes
    // spread the plain root of summed squares, as for independent samples.
    const double phi = margins > 0 ? (a * dd - b * c) / std::sqrt(margins) : 0;
    // A positive correlation between the sides shortens the distance. The inner maximum keeps
    // rounding from putting a negative number under the root when phi is near 1 and both distances
    // are nearly equal.
    const auto spread = [phi](double own, double other) {
        return std::sqrt(std::max(0.0, own * own - 2 * phi * own * other + other * other));
    };
    d.low = d.estimate - spread(cand.estimate - cand.low, base.high - base.estimate);
    d.high = d.estimate + spread(cand.high - cand.estimate, base.estimate - base.low);

    // Half a pair added to each discordant count raises the total by 1 and leaves c - b unchanged.
    // With 100 pairs and none discordant the standard error is 1 / 101 rather than 0.
    const double n = static_cast<double>(total) + 1;
    const double shift = (c - b) / n;
    d.standardError = std::sqrt(std::max(0.0, (b + c + 1) / n - shift * shift) / n);

    const long long discordant = pairs.baselineOnly + pairs.candidateOnly;
    if (discordant > 0) {
        // With no real difference a discordant pair falls to either side with equal chance. Counts
        // of 1 and 5 give 2 * 7 / 64, about 0.22. An even split such as 1 and 1 would double to
        // 1.5, hence the cap at 1.
        const boost::math::binomial split(static_cast<double>(discordant), 0.5);
        const double fewer = static_cast<double>(std::min(pairs.baselineOnly, pairs.candidateOnly));
        d.pValue = std::min(1.0, 2 * boost::math::cdf(split, fewer));
    }
    return d;
}

Difference meanDifference(std::span<const double> baseline, std::span<const double> candidate, double confidence) {
    requireConfidence(confidence);
    // Checking the smaller side covers both, as the samples may differ in length.
    requireTwo(std::min(baseline.size(), candidate.size()), "a difference of means");
    const Moments a = momentsOf(baseline);
    const Moments b = momentsOf(candidate);
    Difference d = welch(a.mean, b.mean, a, b, confidence);
    d.informative = otherThanMostCommon(baseline, candidate);
    return d;
}

Difference pairedMeanDifference(std::span<const double> baseline, std::span<const double> candidate,
                                double confidence) {
    requireConfidence(confidence);
    if (baseline.size() != candidate.size()) throw std::invalid_argument("paired values need sides of one length");
    requireTwo(baseline.size(), "a paired difference");
    std::vector<double> differences(baseline.size());
    // Only the spread of these differences reaches the standard error, so variation common to both
    // sides of a pair cancels out.
    for (std::size_t i = 0; i < baseline.size(); ++i) differences[i] = candidate[i] - baseline[i];
    const Moments m = momentsOf(differences);
    const double meanA = std::accumulate(baseline.begin(), baseline.end(), 0.0) / m.n;
    // The candidate's mean is built from the baseline's mean plus the mean difference, so the
    // estimate agrees with the tested differences up to rounding.
    Difference d = tDifference(meanA, meanA + m.mean, std::sqrt(m.variance / m.n), m.n - 1, confidence);
    d.informative = nonZero(differences);
    return d;
}

Difference ratioDifference(RatioSample baseline, RatioSample candidate, double per, double confidence) {
    requireConfidence(confidence);
    const Linearised a = linearise(baseline, per);
    const Linearised b = linearise(candidate, per);
    // The ratios are passed separately because the moments of the linearised values supply only
    // variances and sizes; their means are about 0.
    Difference d = welch(a.ratio, b.ratio, momentsOf(a.values), momentsOf(b.values), confidence);
    d.informative = otherThanMostCommon(baseline.events, candidate.events);
    return d;
}

Difference pairedRatioDifference(RatioSample baseline, RatioSample candidate, double per, double confidence) {
    requireConfidence(confidence);
    // linearise then matches each side's exposures to its events, so all four spans have one
    // length before they are indexed together.
    if (baseline.events.size() != candidate.events.size()) {
        throw std::invalid_argument("paired ratios need sides of one length");
    }
    const Linearised a = linearise(baseline, per);
    const Linearised b = linearise(candidate, per);
    std::vector<double> differences(a.values.size());
    for (std::size_t i = 0; i < differences.size(); ++i) differences[i] = b.values[i] - a.values[i];
    const Moments m = momentsOf(differences);
    // The mean of the differences is about 0 by construction, so the estimate comes from the two
    // ratios and only the variance from m.
    Difference d = tDifference(a.ratio, b.ratio, std::sqrt(m.variance / m.n), m.n - 1, confidence);
    for (std::size_t i = 0; i < differences.size(); ++i) {
        // A change in exposure alone counts too, since it moves the ratio even when the events are
        // equal.
        const bool differ = baseline.events[i] != candidate.events[i] || baseline.exposure[i] != candidate.exposure[i];
        d.informative += differ ? 1 : 0;
    }
    return d;
}

}  // namespace stats
