/*
 * Adjusts p-values for multiple comparisons and returns them in the order of the input. Both
 * adjustments sort indices instead of values, walk the ranks with a running maximum or minimum,
 * and write each result back through its index. The family variant runs Holm's method on each
 * group separately.
 */
#include "kelvaro_stats/multiple.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>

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
        // The running maximum keeps a larger p-value from getting a smaller adjusted one: 0.01,
        // 0.04, 0.03 become 0.03, 0.06, 0.06.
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
    // Walks from the largest p-value down, testing before the decrement so the unsigned rank stops
    // after 0. The same three values become 0.03, 0.04, 0.04.
    for (std::size_t rank = order.size(); rank-- > 0;) {
        running = std::min(running, m / static_cast<double>(rank + 1) * pValues[order[rank]]);
        adjusted[order[rank]] = running;
    }
    return adjusted;
}

double sharedLevel(double alpha, int families) {
    if (families < 1) throw std::invalid_argument("a level is shared by at least one family");
    return alpha / families;
}

std::vector<double> holmWithinFamilies(std::span<const double> pValues, std::span<const int> family) {
    if (pValues.size() != family.size()) throw std::invalid_argument("every p-value needs its family");
    std::map<int, std::vector<std::size_t>> members;
    for (std::size_t i = 0; i < family.size(); ++i) members[family[i]].push_back(i);
    std::vector<double> adjusted(pValues.size());
    for (const auto& [name, indices] : members) {
        std::vector<double> own;
        for (const std::size_t i : indices) own.push_back(pValues[i]);
        const auto holm = holmAdjusted(own);
        // own was filled in the order of indices, so position k refers to the same p-value in
        // both.
        for (std::size_t k = 0; k < indices.size(); ++k) adjusted[indices[k]] = holm[k];
    }
    return adjusted;
}

}  // namespace stats
