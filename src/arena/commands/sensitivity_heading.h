// The heading of a sensitivity report: the run, and which values move and how.

#pragma once

#include <cstddef>

#include "arena/commands/sensitivity_options.h"
#include "arena/fight/run_configuration.h"
#include "arena/report/sensitivity_report.h"
#include "arena/tune/sensitivity_values.h"

namespace arena {

// Fills the report's heading, notes and values: the run's seed, content, world and overrides,
// then the values moved by a step (or the `ranges` values of --global) and what was left alone.
void describeSensitivity(SensitivityReport& report, const RunConfiguration& run, const SensitivityOptions& given,
                         std::size_t ranges, const SensitivityValues& values);

}  // namespace arena
