#include "kelvaro_stats/sequential.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <boost/math/distributions/normal.hpp>

namespace stats {

SequentialTest::SequentialTest(SequentialDesign design) : design_{design} {
    if (!(design.effect > 0) || !std::isfinite(design.effect)) throw std::invalid_argument("effect must be above 0");
    if (!(design.alpha > 0 && design.alpha < 1)) throw std::invalid_argument("alpha must lie between 0 and 1");
    if (!(design.beta > 0 && design.beta < 1)) throw std::invalid_argument("beta must lie between 0 and 1");
    const double side = design.alpha / 2;
    upper_ = std::log((1 - design.beta) / side);
    lower_ = std::log(design.beta / (1 - side));
}

// The log-likelihood ratio of mean `direction * effect` against 0 for a normal estimate with
// `variance`; a variance of 0 (every observation alike) decides at once.
void SequentialTest::update(OneSided& test, double estimate, double variance) const {
    if (test.state != State::RUNNING) return;
    const double delta = test.direction * design_.effect;
    const double excess = delta * estimate - delta * delta / 2;
    if (variance > 0) {
        test.logRatio = excess / variance;
    } else if (excess != 0) {
        test.logRatio = std::copysign(std::numeric_limits<double>::infinity(), excess);
    } else {
        test.logRatio = 0;
    }
    if (test.logRatio >= upper_) test.state = State::CHANGE;
    if (test.logRatio <= lower_) test.state = State::NO_CHANGE;
}

Verdict SequentialTest::look(double estimate, double standardError) {
    if (verdict() == Verdict::UNDECIDED && std::isfinite(estimate) && std::isfinite(standardError)) {
        update(up_, estimate, standardError * standardError);
        update(down_, estimate, standardError * standardError);
    }
    return verdict();
}

Verdict SequentialTest::verdict() const {
    if (up_.state == State::CHANGE || down_.state == State::CHANGE) return Verdict::CHANGED;
    if (up_.state == State::NO_CHANGE && down_.state == State::NO_CHANGE) return Verdict::UNCHANGED;
    return Verdict::UNDECIDED;
}

double fixedSampleSize(SequentialDesign design, double standardDeviation) {
    const boost::math::normal normal;
    const double z = boost::math::quantile(normal, 1 - design.alpha / 2) + boost::math::quantile(normal, 1 - design.beta);
    const double n = z * standardDeviation / design.effect;
    return std::ceil(n * n);
}

}  // namespace stats
