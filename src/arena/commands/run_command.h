// `kelvaro-arena` without a verb: one configuration's fights, or a shard of them, on worker
// processes or MPI ranks, with the report and the files the options ask for.
#pragma once

#include <ostream>

#include "arena/commands/options.h"
#include "arena/transport/mpi_ranks.h"

namespace arena {

int runCommand(const Options& options, MpiJob* job, std::ostream& out, std::ostream& err);

// What to say when a run with a records file stops: how to go on (empty without one).
std::string resumeAdvice(const Options& options);

}  // namespace arena
