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

// The same for a measure of whole counts per observation, given in steps of `unit` (1 for a count
// or a yes or no, 100 over the mean exposure for a rate per 100). A change of d makes the
// differences whole numbers of mean d / unit, whose spread is at least f (1 - f), f the fraction of
// that mean, however little spread the observations show. `observed` is minimumDetectable's answer
// from the observations' own spread (NaN where they show none, which it stays): it stands unless it
// asks for less spread than a change of its size must carry (a rare count, where a spread from a
// handful of observations made it blow up). Then the change is the larger of what `standardError`
// and what that least spread give over `observations`, at the test's own `degreesOfFreedom`.
double minimumDetectableCount(double observed, double standardError, double level, double power,
                              double degreesOfFreedom, double observations, double unit);

}  // namespace stats
