// One configuration of fights made ready: its world resolved and checked and its content hashed,
// then its content loaded into this process with a function that runs one of its fights from
// that prepared state.
#pragma once

#include "arena/fight/run_configuration.h"
#include "arena/transport/workers.h"

namespace arena {

// The world's size, from --world or the configuration with the run's overrides, checked by the
// game's own world-size check and against what a replay holds. Throws naming the option or the
// file at fault.
WorldSize worldOf(const RunConfiguration& run);

// The run with its world resolved (as worldOf) and its content hashed, with the run's overrides in
// force. Throws naming the option or the file at fault.
RunConfiguration describeRun(const RunConfiguration& run);

// Loads the content into this process and builds the world of the described run, then gives the
// function that runs one fight from that prepared state (saving its replay when asked). Every
// process that runs fights calls it, with the run's overrides in force (overrides::Scope).
FightFunction prepareFights(const RunConfiguration& described);

}  // namespace arena
