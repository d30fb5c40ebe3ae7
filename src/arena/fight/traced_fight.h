// One fight run with its draw trace and narration kept, to be set beside the same fight under
// other content.
#pragma once

#include <string>
#include <vector>

#include "arena/fight/fight.h"
#include "core/draw_trace.h"
#include "sim/replay.h"

namespace arena {

struct TracedFight {
    FightRecord record;
    std::vector<sim::ReplayLine> narration;
    trace::Trace draws;
    std::string fighterA;
    std::string fighterB;
    int limitSteps = 0;  // the run's time limit
};

// Needs the prepared world untouched, as runFight does.
TracedFight runTracedFight(const RunConfiguration& run, int index);

}  // namespace arena
