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
    // `primary` is a measure's short name; `effect` the smallest change that matters in
    // the measure's own unit, fixed before the first fight (`effectText` as the user gave it).
    SequentialDecision(const std::string& primary, const std::string& effectText, double effect, int maxFights,
                       int batch);

    // Looks at the first `fights` fights of both sides; true while undecided.
    bool look(const SideSamples& baseline, const SideSamples& candidate, int fights, bool paired);

    [[nodiscard]] const SequentialOutcome& outcome() const { return outcome_; }

private:
    stats::SequentialTest test_;
    SequentialOutcome outcome_;
};

}  // namespace arena
