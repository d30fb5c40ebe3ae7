// The arena tool from its arguments to its exit status: parse the options, run the fights
// (in worker processes, or over the ranks of an MPI job) or merge the records of a run's
// shards, print the report and write the requested files.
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
