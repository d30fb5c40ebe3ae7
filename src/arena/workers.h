// Runs arena fights in worker processes. The game's state is process-wide, so each
// worker is a forked copy of this process; workers take the next fight index from a
// shared counter, run each fight in a forked copy of their own (so every fight starts
// from the state prepared before the run) and send each record back through a pipe.
// The records come back in fight order, whatever the number of workers.
#pragma once

#include <functional>
#include <vector>

#include "arena/fight_record.h"

namespace arena {

using FightFunction = std::function<FightRecord(int index)>;
using ProgressFunction = std::function<void(int done)>;

// A failure in a worker (an exception or a crash) is thrown here as std::runtime_error.
std::vector<FightRecord> runInWorkers(int fightCount, int workers, const FightFunction& fight,
                                      const ProgressFunction& progress);

int coreCount();

}  // namespace arena
