// Batches of one configuration's fights on whatever transport is there: worker processes
// forked from a process of the configuration's own that loaded its content once, or the ranks
// of an MPI job, each loading the content again only when another configuration's fights ran
// since. A run, a comparison's sides and a tuning's evaluations all run their fights this way.
#pragma once

#include <memory>
#include <string>

#include "arena/evaluation/loaded_run.h"
#include "arena/transport/ledger.h"
#include "arena/transport/mpi_ranks.h"
#include "arena/transport/workers.h"

namespace arena {

// How fights are carried: over the ranks of an MPI job when there is one, else in at most
// `workers` worker processes (0: one per core).
struct Transport {
    const MpiJob* job = nullptr;
    int workers = 0;
    std::string stopAdvice;  // what rank 0 adds when the job is stopped under it

    // The process that receives every record: the only one without MPI, rank 0 with it.
    [[nodiscard]] bool collecting() const { return job == nullptr || job->rank() == 0; }
};

class Evaluation {
public:
    virtual ~Evaluation() = default;
    // Runs the fights of `batch` that the ledger has not received. Each record is received
    // into the ledger, then handed to the sink on the collecting process. A failure under way
    // is thrown after the records that came back were handed on.
    virtual void run(FightRange batch, FightLedger& ledger, const RecordSink& sink) = 0;
};

// Loads the configuration's content wherever its fights will run; `name` says whose fights
// they are in messages ("the baseline's process exited with status 1"). Under MPI every rank
// calls it, in the same order. Throws naming the file or the option at fault.
std::unique_ptr<Evaluation> prepareEvaluation(const std::string& name, const LoadedRun& described,
                                              const Transport& transport);

}  // namespace arena
