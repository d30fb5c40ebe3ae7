// Runs arena fights in worker processes. The game's state is process-wide, so each
// worker is a forked copy of this process; workers take the next fight index from a
// shared counter, run the fights one after another and send each record back through a
// pipe. The records come back in fight order, whatever the number of workers.
#pragma once

#include <functional>
#include <vector>

#include "arena/fight_record.h"

namespace arena {

using FightFunction = std::function<FightRecord(int index)>;
using ProgressFunction = std::function<void(int done)>;

// The fight function must start each fight from the prepared state itself (the arena puts
// its saved world back), since a worker runs many. A failure in a worker (an exception or a
// crash) is thrown here as std::runtime_error. At most one worker per core is started.
std::vector<FightRecord> runInWorkers(int fightCount, int workers, const FightFunction& fight,
                                      const ProgressFunction& progress);

int coreCount();

}  // namespace arena
