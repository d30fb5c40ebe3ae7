// How much of a noisy measure's variation over whole ranges each of a handful of values makes:
// first-order and total Sobol indices. Saltelli's design (two matrices A and B of random points,
// and A with each value's column taken from B), Saltelli's first-order and Jansen's total
// estimators; the measure at a point is its mean over samples, and the noise of those means is
// taken out of every estimator. The
// points of one row of the design read the same samples, so their differences hold little noise.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sensitivity {

struct Range {
    std::string name;
    double low = 0;
    double high = 1;
};

// One point, a number for every range in their order, and samples first to first + count - 1 of it.
struct GlobalRequest {
    std::vector<double> values;
    long long first = 0;
    int count = 0;
    friend bool operator==(const GlobalRequest&, const GlobalRequest&) = default;
};

// As Evaluate: for each request, count * measures numbers, measure j of sample first + k at
// [k * measures + j]; the requests may run in any order or all at once.
using GlobalEvaluate = std::function<std::vector<std::vector<double>>(const std::vector<GlobalRequest>&)>;

struct GlobalSettings {
    int rows = 512;      // points of each of A and B
    int samples = 20;    // a point's samples, whose mean is the measure there
    int resamples = 400;  // bootstrap resamples of the rows, for the intervals
    double confidence = 0.95;
    std::uint64_t seed = 0;  // of the points and the resamples
};

struct Index {
    double estimate = 0;
    double low = 0;   // percentile bootstrap interval over the rows
    double high = 0;
};

struct GlobalIndices {
    std::vector<Index> first;  // per range: the share of the variance it makes alone
    std::vector<Index> total;  // per range: alone and in every interaction
    double variance = 0;       // of the measure's mean over the ranges, the noise taken out
    double noise = 0;          // the variance of a point's mean from its samples, taken out
};

struct GlobalResult {
    std::vector<GlobalIndices> measures;
    long long spent = 0;  // samples: rows * (ranges + 2) * samples
};

// Asks every point of the design in one call. Throws std::invalid_argument on no range or
// measure, an empty, inverted or infinite range, a name given twice, or settings out of bounds;
// std::runtime_error on an answer of the wrong count or a number that is not finite.
GlobalResult sobolIndices(const std::vector<Range>& ranges, const std::vector<std::string>& measures,
                          const GlobalSettings& settings, const GlobalEvaluate& evaluate);

}  // namespace sensitivity
