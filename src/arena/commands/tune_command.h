// `kelvaro-arena tune`: read the parameters from the content and clip their ranges, search
// for the values that meet the targets on batches of fights of each value tried (worker
// processes or MPI ranks), check the result on fresh fights and compare it with the starting
// content, and report: the text, the --set lines, the page, the tuned content.
#pragma once

#include <ostream>

#include "arena/commands/options.h"
#include "arena/evaluation/job.h"

namespace arena {

int tuneCommand(const Options& options, Job& job, std::ostream& out, std::ostream& err);

}  // namespace arena
