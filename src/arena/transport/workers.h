// Runs arena fights in worker processes. The game's state is process-wide, so each worker
// is a forked copy of this process; the parent hands out batches of fight indices from the
// ledger through a pipe, a worker runs them one after another and sends a batch's records
// back together through another, and holds the next batch while it runs the one in hand.
#pragma once

#include <functional>
#include <string>

#include "arena/fight/fight_record.h"
#include "arena/transport/ledger.h"

namespace arena {

using FightFunction = std::function<FightRecord(int index)>;
// Told of each record as it comes back to the process that hands the fights out, with its JSON line.
using RecordSink = std::function<void(const FightRecord& record, const std::string& line)>;

// Told of each record a worker sends by its fight's index and its JSON line, which only a
// sink that needs more than the index reads.
using RecordLineSink = std::function<void(int index, const std::string& line)>;

// Runs every fight the ledger has not received. The fight function must start each fight
// from the prepared state itself (the arena puts its saved world back), since a worker runs
// many. A failure in a worker (an exception or a crash) is thrown here as
// std::runtime_error, after every record it finished was handed to the sink. At most one
// worker per core is started. `afterRecords`, when given, is told after the records of each
// read from a worker were handed to the sink, so a sink that passes them on writes them together.
void runInWorkers(FightLedger& ledger, int workers, const FightFunction& fight, const RecordLineSink& sink,
                  const std::function<void()>& afterRecords = {});

int coreCount();

}  // namespace arena
