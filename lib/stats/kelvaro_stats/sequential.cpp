/*
 * Weighs an estimated difference, look after look, against two log likelihood ratio bounds that
 * the constructor derives from the design. Each call of look() first passes admit(), then widens
 * the standard error through studentWidening(), and only then forms the ratios, the interval and
 * perhaps a verdict. Once a verdict is reached, later calls return it and change nothing.
 */
#include "kelvaro_stats/sequential.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

namespace stats {

namespace {

// Student's t quantile from the normal one by its series in 1 / freedom (Abramowitz and Stegun
// 26.7.5): from 30 degrees of freedom on it agrees with the exact quantile to 1e-5 in the tails
// a look reads, at a small part of the cost (a test looks thousands of times).
double seriesQuantile(double z, double freedom) {
    const double z2 = z * z;
    const double g1 = (z2 + 1) * z / 4;
    const double g2 = ((5 * z2 + 16) * z2 + 3) * z / 96;
    const double g3 = (((3 * z2 + 19) * z2 + 17) * z2 - 15) * z / 384;
    const double g4 = ((((79 * z2 + 776) * z2 + 1482) * z2 - 1920) * z2 - 945) * z / 92160;
    return z + (g1 + (g2 + (g3 + g4 / freedom) / freedom) / freedom) / freedom;
}

}  // namespace

// `quantile` is a probability here, not a z value: both distributions are inverted at it. It must
// lie strictly between 0 and 1 and not be 0.5, where z is 0 and the ratio has no meaning.
double studentWidening(double degreesOfFreedom, double quantile) {
    if (std::isinf(degreesOfFreedom)) return 1;
    const double z = boost::math::quantile(boost::math::normal(), quantile);
    if (degreesOfFreedom >= 30) return seriesQuantile(z, degreesOfFreedom) / z;
    return boost::math::quantile(boost::math::students_t(degreesOfFreedom), quantile) / z;
}

SequentialTest::SequentialTest(SequentialDesign design) : design_{design} {
    // The conditions here are written as negations so that NaN, which fails every comparison, is
    // rejected too.
    if (!(design.effect > 0) || !std::isfinite(design.effect)) throw std::invalid_argument("effect must be above 0");
    if (!(design.alpha > 0 && design.alpha < 1)) throw std::invalid_argument("alpha must lie between 0 and 1");
    if (!(design.beta > 0 && design.beta <= design.alpha / 2)) {
        throw std::invalid_argument("beta must lie above 0 and at most alpha / 2");
    }
    if (design.burnIn < 2 || design.informative < 2) {
        throw std::invalid_argument("a look needs at least two observations, two of them informative");
    }
    // With alpha 0.05 and beta 0.025 the bounds are log 40 = 3.69 and -3.69, and the tail
    // probability is that of z = sqrt(7.38) = 2.72, about 0.997.
    changeBound_ = std::log(2 / design.alpha);
    noChangeBound_ = -std::log(1 / design.beta);
    tailQuantile_ = boost::math::cdf(boost::math::normal(), std::sqrt(2 * changeBound_));
}

LookState SequentialTest::admit(const Difference& d, long long observations) const {
    if (observations < design_.burnIn) return LookState::BURN_IN;
    if (d.informative < design_.informative) return LookState::TOO_FEW_INFORMATIVE;
    if (!(d.standardError > 0) || !std::isfinite(d.standardError) || !std::isfinite(d.estimate)) {
        return LookState::NO_SPREAD;
    }
    return LookState::COUNTED;
}

Verdict SequentialTest::look(const Difference& d, long long observations) {
    if (verdict_ != Verdict::UNDECIDED) return verdict_;
    // A refused look changes only lastLook_; the ratios, interval and standard error stay those of
    // the last counted look.
    lastLook_ = admit(d, observations);
    if (lastLook_ != LookState::COUNTED) return verdict_;
    ++looks_;
    // At least 1, if the difference's own freedom is, because admit() asks for two or more
    // informative observations.
    const double freedom = std::min(d.degreesOfFreedom, static_cast<double>(d.informative - 1));
    standardError_ = d.standardError * studentWidening(freedom, tailQuantile_);
    const double variance = standardError_ * standardError_;
    const double effect = design_.effect;
    // Effect 1, estimate 1 and a widened error of 0.3 give up_ = 0.5 / 0.09 = 5.56, past 3.69, so
    // CHANGED; the interval is 1 +- 0.83, which excludes 0.
    up_ = (effect * d.estimate - effect * effect / 2) / variance;
    down_ = (-effect * d.estimate - effect * effect / 2) / variance;
    const double half = changeBound_ * variance / effect + effect / 2;
    interval_ = {d.estimate, d.estimate - half, d.estimate + half};
    if (up_ >= changeBound_ || down_ >= changeBound_) {
        verdict_ = Verdict::CHANGED;
    } else if (up_ <= noChangeBound_ && down_ <= noChangeBound_) {
        verdict_ = Verdict::UNCHANGED;
    }
    return verdict_;
}

Verdict SequentialTest::verdict() const { return verdict_; }

double fixedSampleSize(SequentialDesign design, double standardDeviation) {
    const boost::math::normal normal;
    const double z = boost::math::quantile(normal, 1 - design.alpha / 2) + boost::math::quantile(normal, 1 - design.beta);
    // This is the root of the size: with alpha 0.05, beta 0.025, deviation 5 and effect 1 it is
    // 3.92 * 5 = 19.6, so 385 observations.
    const double n = z * standardDeviation / design.effect;
    return std::ceil(n * n);
}

}  // namespace stats
