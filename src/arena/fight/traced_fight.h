// One fight run with its draw trace and narration kept, to be set beside the same fight under
// other content; after it ends, the winner is followed to the time limit to see whether its
// wounds kill it too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "arena/fight/fight.h"
#include "core/draw_trace.h"
#include "sim/replay.h"

namespace arena {

struct TracedFight {
    FightRecord record;
    std::vector<sim::ReplayLine> narration;  // up to the fight's end
    trace::Trace draws;
    std::string fighterA;
    std::string fighterB;
    // The step in which the winner died of its wounds after the fight, within the time limit;
    // none for a draw, a winner who lived or one not followed.
    std::optional<int> winnerDiedAt;
    int limitSteps = 0;  // the run's time limit
};

// Whether the winner is followed after the fight to see if its wounds kill it: that costs more
// steps than the fight took, and only an account of the whole fight says it.
enum class WinnerFate { FOLLOWED, LEFT };

// Needs the prepared world untouched, as runFight does.
TracedFight runTracedFight(const RunConfiguration& run, int index, WinnerFate fate = WinnerFate::FOLLOWED);

}  // namespace arena
