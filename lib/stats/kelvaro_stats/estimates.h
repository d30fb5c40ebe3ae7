// One sample's value with its confidence interval: the mean of a measure over fights, or a
// rate over an exposure, as a tuning reads each target at each value it tries.
#pragma once

#include <span>

#include "kelvaro_stats/intervals.h"

namespace stats {

// Student's t interval of the mean; at least two values, else std::invalid_argument.
Interval meanInterval(std::span<const double> values, double confidence = 0.95);

// sum(events) / sum(exposure) * per with the ratio estimator's interval over units (delta
// method); at least two units and some exposure, else std::invalid_argument.
Interval ratioInterval(RatioSample sample, double per = 1, double confidence = 0.95);

}  // namespace stats
