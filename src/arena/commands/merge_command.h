// `kelvaro-arena merge`: the records files of a run's shards, or of every side of a comparison's
// shards, put together into what one process would have printed, byte for byte.
#pragma once

#include <ostream>

#include "arena/commands/options.h"
#include "arena/evaluation/job.h"

namespace arena {

int mergeCommand(const Options& options, Job& job, std::ostream& out, std::ostream& err);

}  // namespace arena
