// The arena tool from its arguments to its exit status: parse the options, run the
// fights in worker processes, print the report and write the requested files.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "arena/fight_record.h"
#include "arena/options.h"
#include "arena/statistics.h"
#include "arena/workers.h"

namespace arena {

constexpr int exitUsage = 2;
constexpr int exitFailure = 1;

struct RunResult {
    RunDescription description;
    std::vector<FightRecord> records;
};

// Loads the content into this process, then fights in forked workers.
RunResult runFights(const Options& options, const ProgressFunction& progress);

// The report goes to `out`; usage errors and failures to `err`.
int runArenaTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace arena
