// A written-out sequence of draws from the shared generator, to check that an operation
// took exactly these draws in this order and to pick seeds whose draws give an outcome.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "services/random.h"

namespace testsupport {

struct Draw {
    enum class Kind { Bernoulli, Int, Float };
    Kind kind;
    int low = 0;
    int high = 0;
};

inline Draw trial() { return {Draw::Kind::Bernoulli}; }  // Bernoulli(0.5), as every combat trial is
inline Draw index(int high) { return {Draw::Kind::Int, 0, high}; }
inline Draw unit() { return {Draw::Kind::Float}; }

// The values the script's draws take after seeding: 0/1 for trials.
inline std::vector<double> replay(std::uint32_t seed, const std::vector<Draw>& script) {
    rng::seed(seed);
    std::vector<double> values;
    for (const auto& draw : script) {
        switch (draw.kind) {
            case Draw::Kind::Bernoulli: values.push_back(rng::bernoulli(0.5) ? 1 : 0); break;
            case Draw::Kind::Int: values.push_back(rng::uniformInt(draw.low, draw.high)); break;
            case Draw::Kind::Float: values.push_back(rng::uniformFloat()); break;
        }
    }
    return values;
}

inline std::uint32_t seedWhere(const std::vector<Draw>& script, const std::function<bool(const std::vector<double>&)>& wanted) {
    for (std::uint32_t seed = 1; seed < 200000; ++seed) {
        if (wanted(replay(seed, script))) return seed;
    }
    return 0;
}

// True when the generator now stands exactly where the script leaves it after seeding.
inline bool tookExactly(std::uint32_t seed, const std::vector<Draw>& script) {
    const int next = rng::uniformInt(0, 1 << 30);
    replay(seed, script);
    return rng::uniformInt(0, 1 << 30) == next;
}

}  // namespace testsupport
