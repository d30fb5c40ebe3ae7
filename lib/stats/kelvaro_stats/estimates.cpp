#include "kelvaro_stats/estimates.h"

#include <vector>

namespace stats {

// One sample's interval is that of its paired difference from a side of zeros: the same
// estimate, the same standard error and the same degrees of freedom.
Interval meanInterval(std::span<const double> values, double confidence) {
    const std::vector<double> zeros(values.size(), 0.0);
    const Difference d = pairedMeanDifference(zeros, values, confidence);
    return {d.estimate, d.low, d.high};
}

Interval ratioInterval(RatioSample sample, double per, double confidence) {
    const std::vector<double> none(sample.events.size(), 0.0);
    const Difference d = pairedRatioDifference({none, sample.exposure}, sample, per, confidence);
    return {d.estimate, d.low, d.high};
}

}  // namespace stats
