// The sequential decision of a comparison: after each batch of both sides, the primary measure
// looked at by the sequential test, until it decides.
#pragma once

#include <optional>
#include <string>

#include "arena/report/comparison.h"
#include "kelvaro_stats/sequential.h"

namespace arena {

class SequentialDecision {
public:
    // `primary` is a short name of primaryMeasures(); `effectShare` the smallest change that
    // matters, as a share of the baseline's value at the first look.
    SequentialDecision(std::string primary, double effectShare, int maxFights);

    // Looks at the first `fights` fights of both sides; true while undecided. Throws when the
    // measure cannot be looked at in these fights.
    bool look(const SideSamples& baseline, const SideSamples& candidate, int fights, bool paired);

    [[nodiscard]] const SequentialOutcome& outcome() const { return outcome_; }

private:
    std::string primary_;
    std::optional<stats::SequentialTest> test_;
    SequentialOutcome outcome_;
};

}  // namespace arena
