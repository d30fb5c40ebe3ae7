// `kelvaro-arena compare`: the baseline's and the candidate's fights run in batches, each side's
// content loaded once into a process of its own that forks its workers from it (under MPI,
// where nothing is forked, every rank loads a side's content before its batch), and the
// comparison, the sequential decision, the sweep and the page made from their records.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "arena/mpi_ranks.h"
#include "arena/options.h"
#include "arena/records_file.h"

namespace arena {

// The exit status of --fail-on-change when a measure changed.
constexpr int exitChanged = 3;

int compareCommand(const Options& options, MpiJob* job, std::ostream& out, std::ostream& err);

// `merge` of a comparison's records files (each side's shards): prints what the one-process
// comparison prints, byte for byte.
int mergeComparison(const std::vector<std::string>& paths, const std::vector<RecordsHeader>& headers,
                    std::ostream& out, std::ostream& err);

}  // namespace arena
