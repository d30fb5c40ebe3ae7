// `kelvaro-arena` without a verb: one configuration's fights, or a shard of them, on worker
// processes or MPI ranks, with the report and the files the options ask for.
#pragma once

#include <ostream>

#include "arena/commands/options.h"
#include "arena/evaluation/job.h"

namespace arena {

int runCommand(const Options& options, Job& job, std::ostream& out, std::ostream& err);

}  // namespace arena
