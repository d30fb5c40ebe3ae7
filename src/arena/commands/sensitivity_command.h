// `kelvaro-arena sensitivity`: read the values to move from the content and clip their steps,
// run the starting content's first fights for the measures' values there, rank the values by
// paired central differences on batches of fights of each point the search asks (worker
// processes or MPI ranks), and report: the table per measure, the lines for tune, CSV, the page.
#pragma once

#include <ostream>

#include "arena/commands/options.h"
#include "arena/evaluation/job.h"

namespace arena {

int sensitivityCommand(const Options& options, Job& job, std::ostream& out, std::ostream& err);

}  // namespace arena
