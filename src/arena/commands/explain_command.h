// `kelvaro-arena explain`: the same fight of one seed on the baseline's and the candidate's
// content, run again with their random draws traced, and why they came out otherwise: the fight
// named by --fight, or the --top K the change moved most, found by running both sides' fights on
// worker processes or MPI ranks first.
#pragma once

#include <ostream>

#include "arena/commands/options.h"
#include "arena/evaluation/job.h"

namespace arena {

int explainCommand(const Options& options, Job& job, std::ostream& out, std::ostream& err);

}  // namespace arena
