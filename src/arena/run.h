// One arena run of one configuration, wherever its fights are carried out: what the run is
// (its records header), the content loaded and the world built in each process, and the
// fights the ledger has not received run by worker processes or MPI ranks, each record
// handed to a sink as it comes back. A comparison runs two configurations with these calls.
#pragma once

#include "arena/ledger.h"
#include "arena/mpi_ranks.h"
#include "arena/options.h"
#include "arena/records_file.h"
#include "arena/statistics.h"
#include "arena/workers.h"

namespace arena {

// The world resolved (from --world or the configuration) and checked by the game's own
// world-size check and against what a replay holds, and the content hashed. Throws naming
// the option or the file at fault.
RecordsHeader describeRun(const Options& options);

// Loads the content into this process and builds the world, then gives the function that
// runs one fight from that prepared state (saving its replay when asked). Every process
// that runs fights calls it.
FightFunction prepareFights(const Options& options, const RecordsHeader& header);

// How fights are carried: over the ranks of an MPI job when there is one, else in at most
// `workers` worker processes (0: one per core).
struct Transport {
    const MpiJob* job = nullptr;
    int workers = 0;
    std::string stopAdvice;  // what rank 0 adds when the job is stopped under it
};

// Runs every fight the ledger has not received. On the collecting process (the only one
// without MPI, rank 0 with it) each record comes to the sink as it arrives.
void runDue(FightLedger& ledger, const FightFunction& fight, const Transport& transport, const RecordSink& sink);

// The report's heading for the fights of `range` of the run.
RunDescription describeReport(const RecordsHeader& header, FightRange range);

}  // namespace arena
