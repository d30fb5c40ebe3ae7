#include "kelvaro_stats/multiple.h"

#include <algorithm>
#include <numeric>

namespace stats {
namespace {

std::vector<std::size_t> ascending(std::span<const double> pValues) {
    std::vector<std::size_t> order(pValues.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return pValues[a] < pValues[b]; });
    return order;
}

}  // namespace

std::vector<double> holmAdjusted(std::span<const double> pValues) {
    const auto order = ascending(pValues);
    const double m = static_cast<double>(pValues.size());
    std::vector<double> adjusted(pValues.size());
    double running = 0;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        running = std::max(running, std::min(1.0, (m - static_cast<double>(rank)) * pValues[order[rank]]));
        adjusted[order[rank]] = running;
    }
    return adjusted;
}

std::vector<double> benjaminiHochbergAdjusted(std::span<const double> pValues) {
    const auto order = ascending(pValues);
    const double m = static_cast<double>(pValues.size());
    std::vector<double> adjusted(pValues.size());
    double running = 1;
    for (std::size_t rank = order.size(); rank-- > 0;) {
        running = std::min(running, m / static_cast<double>(rank + 1) * pValues[order[rank]]);
        adjusted[order[rank]] = running;
    }
    return adjusted;
}

}  // namespace stats
