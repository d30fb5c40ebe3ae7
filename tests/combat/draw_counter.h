// Counts how many draws of the shared generator an operation took, by comparing the
// draw that follows it with the draws that follow 0, 1, 2... reference trials.
#pragma once

#include <cstdint>
#include <functional>

#include "services/random.h"

namespace testsupport {

// The operation's draws must all be Bernoulli trials (they cost the engine the same).
inline int bernoulliDrawsTaken(std::uint32_t seed, const std::function<void()>& operation) {
    rng::seed(seed);
    operation();
    const int after = rng::uniformInt(0, 1 << 30);
    for (int taken = 0; taken <= 8; ++taken) {
        rng::seed(seed);
        for (int i = 0; i < taken; ++i) rng::bernoulli(0.5);
        if (rng::uniformInt(0, 1 << 30) == after) return taken;
    }
    return -1;
}

// The first seed from 1 on whose first Bernoulli(0.5) trial comes out as wanted.
inline std::uint32_t seedWhoseFirstTrialIs(bool outcome) {
    for (std::uint32_t seed = 1;; ++seed) {
        rng::seed(seed);
        if (rng::bernoulli(0.5) == outcome) return seed;
    }
}

}  // namespace testsupport
