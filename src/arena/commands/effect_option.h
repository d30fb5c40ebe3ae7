// The smallest change that matters to a sequential comparison, read from --effect (and
// --effect-base) in the primary measure's own unit, fixed before the first fight.
#pragma once

#include <string>

#include "arena/commands/options.h"
#include "arena/report/measures.h"

namespace arena {

// How an effect on `measure` is written, for the messages: "seconds, as in 2s".
std::string effectExample(const Measure& measure);

// Sets `c.effect` from `c.effectText` in the unit of the primary measure, or X% of --effect-base;
// a bare number where a unit belongs is refused (UsageError).
void resolveEffect(CompareOptions& c);

}  // namespace arena
