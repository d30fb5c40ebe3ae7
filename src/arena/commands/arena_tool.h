// The arena tool from its arguments to its exit status: parse the options and hand them to the
// verb (a run, compare, merge or tune), as one process or as a rank of an MPI job.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "arena/evaluation/job.h"  // the exit statuses

namespace arena {

// The report goes to `out`; usage errors, failures and notices to `err`.
int runArenaTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace arena
