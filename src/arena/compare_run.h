// `kelvaro-arena compare`: the baseline's and the candidate's fights run in batches, each side's
// content loaded once into a process of its own that forks its workers from it (under MPI,
// where nothing is forked, every rank loads a side's content before its batch), and the
// comparison, the sequential decision, the sweep and the page made from their records.
#pragma once

#include <ostream>

#include "arena/mpi_ranks.h"
#include "arena/options.h"

namespace arena {

// The exit status of --fail-on-change when a measure changed.
constexpr int exitChanged = 3;

int compareCommand(const Options& options, MpiJob* job, std::ostream& out, std::ostream& err);

}  // namespace arena
