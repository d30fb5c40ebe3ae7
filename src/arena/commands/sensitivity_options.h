// What `sensitivity` adds to a run's options: the values it moves, the measures it reads, the
// step, the precision wanted and the budget, and the files it writes.
#pragma once

#include <string>
#include <vector>

#include "arena/report/measures.h"
#include "arena/tune/parameters.h"
#include "arena/tune/sensitivity_values.h"

namespace arena {

// --precision [MEASURE=]X[%]: no effect below X per +10%, in the measure's unit or in % of its
// value on the starting content; without a measure, for every measure with no precision of its own.
struct PrecisionOption {
    std::string option;
    const Measure* measure = nullptr;
    double value = 0;
    bool relative = false;
};

struct SensitivityOptions {
    std::vector<SensitivityScope> scopes;  // every number of the combat content when empty
    std::vector<const Measure*> measures;  // the duration when empty
    std::vector<PrecisionOption> precisions;
    double step = 0.1;  // the share of each value it moves down and up
    int firstFights = 100;
    long long maxFights = 2000000;
    bool independent = false;  // each step down on fights of another seed, to see what pairing is worth
    std::string reportPath;
    // --global FILE:POINTER=LO..HI: Sobol indices of these values over their ranges instead of a
    // ranking by steps; each point of the design on `globalFights` fights.
    std::vector<TuneParameterOption> global;
    int globalRows = 128;
    int globalFights = 20;
};

// The default precision: a quarter of a percent of each measure's value on the starting content.
constexpr double defaultPrecisionPercent = 0.25;

}  // namespace arena
