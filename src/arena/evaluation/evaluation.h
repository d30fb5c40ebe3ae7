// Batches of one configuration's fights on whatever carries them: worker processes forked from
// a process of the configuration's own that loaded its content once, or the ranks of an MPI job,
// each loading the content again only when another configuration's fights ran since. A run, a
// comparison's sides and a tune's evaluations all run their fights this way (Job::evaluate).
#pragma once

#include <memory>
#include <string>

#include "arena/evaluation/loaded_run.h"
#include "arena/transport/ledger.h"
#include "arena/transport/mpi_ranks.h"
#include "arena/transport/workers.h"

namespace arena {

class Evaluation {
public:
    virtual ~Evaluation() = default;
    // Runs the fights of `batch` that the ledger has not received. Each record is received
    // into the ledger, then handed to the sink. A failure under way is thrown after the records
    // that came back were handed on.
    virtual void run(FightRange batch, FightLedger& ledger, const RecordSink& sink) = 0;
};

// In a process of the configuration's own, forked from this one, with at most `workers` workers.
std::unique_ptr<Evaluation> processEvaluation(const std::string& name, const LoadedRun& run, int workers);
// Over the ranks of the job, from rank 0: each batch is first told to the other ranks (runMessage).
std::unique_ptr<Evaluation> rankEvaluation(const MpiJob& mpi, const LoadedRun& run, const std::string& stopAdvice);

// The configuration whose fights come next, as rank 0 tells it to the other ranks, and back:
// the records header's fields and the fights to save.
std::string runMessage(const RunConfiguration& run);
// Throws naming the key at fault.
RunConfiguration runOfMessage(const std::string& text);

}  // namespace arena
