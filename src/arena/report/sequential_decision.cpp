#include "arena/report/sequential_decision.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace arena {

SequentialDecision::SequentialDecision(std::string primary, double effectShare, int maxFights)
    : primary_{std::move(primary)} {
    outcome_ = {primaryMeasures().at(primary_), effectShare, 0, stats::Verdict::UNDECIDED, 0, maxFights, {}};
}

// The effect is fixed at the first look, from the baseline's value.
bool SequentialDecision::look(const SideSamples& baseline, const SideSamples& candidate, int fights, bool paired) {
    const auto d = compareMeasure(baseline, candidate, outcome_.measure, fights, paired);
    if (!d) throw std::runtime_error(fmt::format("--primary {}: not measured in these fights", primary_));
    if (!test_) {
        outcome_.effect = outcome_.effectShare * std::abs(d->baseline);
        if (!(outcome_.effect > 0)) {
            throw std::runtime_error(fmt::format("--primary {}: the baseline's first {} fights show none, so a change "
                                                 "relative to it means nothing",
                                                 primary_, fights));
        }
        test_.emplace(stats::SequentialDesign{outcome_.effect, 0.05, 0.05});
    }
    outcome_.fights = fights;
    outcome_.last = *d;
    outcome_.verdict = test_->look(d->estimate, d->standardError);
    return outcome_.verdict == stats::Verdict::UNDECIDED;
}

}  // namespace arena
