// `kelvaro-arena compare`: prepare the sides (the baseline and the candidate, or one candidate a
// value of a sweep), run batches of both sides' fights on worker processes or MPI ranks, decide
// (after each batch when --until-decided asks), and report: the table, the page, the exit status.
#pragma once

#include <ostream>

#include "arena/commands/options.h"
#include "arena/evaluation/job.h"

namespace arena {

int compareCommand(const Options& options, Job& job, std::ostream& out, std::ostream& err);

}  // namespace arena
