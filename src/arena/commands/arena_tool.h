// The arena tool from its arguments to its exit status: parse the options and hand them to the
// verb (a run, compare or merge), as one process or as a rank of an MPI job.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace arena {

constexpr int exitUsage = 2;
constexpr int exitFailure = 1;

// The report goes to `out`; usage errors, failures and notices to `err`.
int runArenaTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace arena
