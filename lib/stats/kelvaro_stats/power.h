// How small a change a comparison could have seen: the power of a two-sided test, for showing
// the blind spots of a comparison that found nothing.
#pragma once

#include <limits>

namespace stats {

// The smallest true difference that a two-sided test at `level` finds with chance `power`, when
// the estimate's standard error is `standardError` with `degreesOfFreedom` (Student's t; the
// normal distribution when infinite): (t(1 - level / 2) + t(power)) * standardError.
double minimumDetectable(double standardError, double level, double power = 0.8,
                         double degreesOfFreedom = std::numeric_limits<double>::infinity());

}  // namespace stats
