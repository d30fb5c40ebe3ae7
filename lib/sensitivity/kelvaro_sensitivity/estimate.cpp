#include <algorithm>
#include <cmath>
#include <limits>

#include "kelvaro_sensitivity/screening.h"
#include "kelvaro_stats/intervals.h"

namespace sensitivity::detail {

Estimate estimated(const Difference& difference, std::size_t measure, double spread, const Settings& settings) {
    const auto& up = difference.atUp[measure];
    const auto& down = difference.atDown[measure];
    const stats::Difference d = settings.paired ? stats::pairedMeanDifference(down, up, settings.confidence)
                                                : stats::meanDifference(down, up, settings.confidence);
    Estimate e{d.estimate, d.low, d.high, (d.baseline + d.candidate) / 2, d.informative};
    if (d.informative >= settings.minInformative) return e;
    if (spread == 0) {
        // Nothing seen so far varies: there is no scale for what the samples could have missed.
        e.low = -std::numeric_limits<double>::infinity();
        e.high = std::numeric_limits<double>::infinity();
        return e;
    }
    const double n = static_cast<double>(up.size());
    const double differing = std::min(1.0, (static_cast<double>(d.informative) + 3) / n);
    const double hidden = stats::normalQuantile(settings.confidence) * spread * std::sqrt(2 * differing / n);
    e.low = std::min(e.low, e.estimate - hidden);
    e.high = std::max(e.high, e.estimate + hidden);
    return e;
}

double weight(const Value& value) {
    const double per = value.per > 0 ? value.per : 0.1 * std::abs(value.value);
    return (value.down + value.up) / per;
}

long long nextSamples(long long samples, double half, double needed, const Settings& settings) {
    const double n = static_cast<double>(samples);
    const double ratio = needed > 0 ? half / needed : settings.growth;
    const double wanted = std::clamp(n * ratio * ratio * 1.05, 1.5 * n, settings.growth * n);
    return static_cast<long long>(std::ceil(wanted));
}

}  // namespace sensitivity::detail
