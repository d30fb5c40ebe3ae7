// The cost tolerance: differences of at most this much count as equal everywhere in the search.
#pragma once

namespace fudge {

inline constexpr double kCostTolerance = 1e-5;

}  // namespace fudge
