#include "arena/report/sequential_decision.h"

#include <algorithm>
#include <stdexcept>

namespace arena {

SequentialDecision::SequentialDecision(const std::string& primary, const std::string& effectText, double effect,
                                       int maxFights, int batch)
    : test_{stats::SequentialDesign{effect}} {
    outcome_.measure = measureShortNamed(primary);
    if (outcome_.measure == nullptr) throw std::logic_error("no measure short-named " + primary);
    outcome_.effectText = effectText;
    outcome_.design = test_.design();
    outcome_.maxFights = maxFights;
    outcome_.batch = batch;
}

bool SequentialDecision::look(const SideSamples& baseline, const SideSamples& candidate, int fights, bool paired) {
    outcome_.fights = fights;
    if (fights < outcome_.design.burnIn) {
        outcome_.lastLook = stats::LookState::BURN_IN;
        return true;
    }
    const auto d = compareMeasure(baseline, candidate, *outcome_.measure, fights, paired);
    if (!d) {
        outcome_.lastLook = stats::LookState::NO_SPREAD;  // a rate over an exposure neither side had
        return true;
    }
    outcome_.last = *d;
    outcome_.verdict = test_.look(*d, fights);
    outcome_.lastLook = test_.lastLook();
    outcome_.counted = test_.counted();
    outcome_.interval = test_.interval();
    if (outcome_.measure->kind == MeasureKind::SHARE) {
        // A difference of two shares lies between -1 and 1 whatever the test's interval says.
        outcome_.interval.low = std::max(outcome_.interval.low, -1.0);
        outcome_.interval.high = std::min(outcome_.interval.high, 1.0);
    }
    outcome_.standardErrorUsed = test_.standardErrorUsed();
    return outcome_.verdict == stats::Verdict::UNDECIDED;
}

}  // namespace arena
