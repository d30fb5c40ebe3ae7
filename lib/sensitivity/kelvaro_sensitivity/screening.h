// The parts of the search: the tree of groups, the paired differences of sign patterns and their
// intervals, and the decision on a group or a value after each stage. Internal to the search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kelvaro_sensitivity/sensitivity.h"

namespace sensitivity::detail {

// A group (or a single value) of the tree: the values it holds and how deep in their paths it sits.
struct Node {
    std::vector<std::string> path;
    std::vector<int> values;
    std::size_t depth = 0;
    [[nodiscard]] bool single() const { return values.size() == 1; }
};

// The root of the values' groups, with chains of one child skipped.
Node rootOf(const std::vector<Value>& values);
// What a node splits into: its subgroups by the next segment of their paths, in the order they
// first come, each with chains of one child skipped; a subgroup too small to screen (no more
// values than `patterns`) is split at once.
std::vector<Node> childrenOf(const Node& node, const std::vector<Value>& values, int patterns);
// Whether a node is measured as one group rather than split at once.
bool screened(const Node& node, int patterns);

// One sign pattern's paired difference: `up` moves the pattern's values, its mirror the other
// way; each sample's measures at both points.
struct Difference {
    Point up;
    std::vector<std::vector<double>> atUp;    // [measure][sample]
    std::vector<std::vector<double>> atDown;
    long long wanted = 0;  // the samples a point it should have after this stage
    [[nodiscard]] long long samples() const { return atUp.empty() ? 0 : static_cast<long long>(atUp[0].size()); }
};

// A pattern not measured yet, wanting `wanted` samples a point.
Difference differenceOf(Point up, std::size_t measures, long long wanted);
Point mirrored(const Point& point);
// Pattern `index` of a group: 0 moves every value up; the others give each value a random side,
// drawn from the seed, the group's path and the value's name, the same under any compiler.
Point pattern(const Node& node, const std::vector<Value>& values, int index, std::uint64_t seed);

// Up minus down on one measure, in the measure's unit, with its interval.
struct Estimate {
    double estimate = 0;
    double low = 0;
    double high = 0;
    double mean = 0;  // midway between the two points' means
    long long informative = 0;
};

// Student's t on the paired differences (Welch's on independent sides). With fewer than
// `minInformative` pairs that differ, the half-width is at least what so few could hide: a share
// (informative + 3) / n of pairs differing by `spread` (the measure's spread over every sample).
Estimate estimated(const Difference& difference, std::size_t measure, double spread, const Settings& settings);

// A value's steps over its `per`: moved up against down, its effect counts this many times.
double weight(const Value& value);

// The next samples a difference needs for the half-width `half` to come down to `needed`, the
// interval shrinking as one over the root of the samples; at least 1.5 times and at most the
// settings' growth over `samples`.
long long nextSamples(long long samples, double half, double needed, const Settings& settings);

}  // namespace sensitivity::detail
