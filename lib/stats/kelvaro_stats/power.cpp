/*
 * Computes the smallest true difference a two-sided test would detect with the wanted power, given
 * the standard error.
 */
#include "kelvaro_stats/power.h"

#include <cmath>
#include <stdexcept>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

namespace stats {

double minimumDetectable(double standardError, double level, double power, double degreesOfFreedom) {
    if (!(level > 0 && level < 1)) throw std::invalid_argument("level must lie between 0 and 1");
    if (!(power > 0 && power < 1)) throw std::invalid_argument("power must lie between 0 and 1");
    if (!(degreesOfFreedom > 0)) throw std::invalid_argument("degrees of freedom must be above 0");
    const auto quantile = [degreesOfFreedom](double p) {
        return std::isinf(degreesOfFreedom) ? boost::math::quantile(boost::math::normal(), p)
                                            : boost::math::quantile(boost::math::students_t(degreesOfFreedom), p);
    };
    // At level 0.05, power 0.8 and infinite degrees of freedom this is about (1.96 + 0.84) = 2.8
    // standard errors; fewer degrees of freedom raise it.
    return (quantile(1 - level / 2) + quantile(power)) * standardError;
}

}  // namespace stats
