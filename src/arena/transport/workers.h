// Runs arena fights in worker processes. The game's state is process-wide, so each worker
// is a forked copy of this process; the parent hands out batches of fight indices from the
// ledger through a pipe, a worker runs them one after another and sends each record back
// through another, and asks for the next batch while it runs the one in hand.
#pragma once

#include <functional>
#include <string>

#include "arena/fight/fight_record.h"
#include "arena/transport/ledger.h"

namespace arena {

using FightFunction = std::function<FightRecord(int index)>;
// Told of each record as it comes back to the process that hands the fights out, with its JSON line.
using RecordSink = std::function<void(const FightRecord& record, const std::string& line)>;

// Runs every fight the ledger has not received. The fight function must start each fight
// from the prepared state itself (the arena puts its saved world back), since a worker runs
// many. A failure in a worker (an exception or a crash) is thrown here as
// std::runtime_error, after the records that came back were handed to the sink. At most one
// worker per core is started.
void runInWorkers(FightLedger& ledger, int workers, const FightFunction& fight, const RecordSink& sink);

int coreCount();

}  // namespace arena
