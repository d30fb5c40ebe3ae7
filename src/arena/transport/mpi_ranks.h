// Runs arena fights over the ranks of an MPI job (mpirun, or srun in a Slurm allocation):
// rank 0 hands out batches of fight indices from the ledger, runs fights itself between
// messages and collects every record; the other ranks run what they are handed. No
// process is forked. Built only when CMake finds MPI; otherwise it says so.
#pragma once

#include <string>

#include "arena/transport/ledger.h"
#include "arena/transport/messages.h"
#include "arena/transport/workers.h"

namespace arena {

// True when this build has MPI.
bool mpiBuilt();
// True when a launcher (mpirun, srun) started this process as a rank of a job.
bool startedByMpiLauncher();
// When this process is one of several tasks of a Slurm job step that started no MPI world
// (srun without --mpi=pmix where Slurm's MpiDefault is none), every task would run every fight
// and write the same files: what to say instead of running. Empty otherwise.
std::string taskWithoutMpiWorld();
// "MPI: Open MPI v4.1.4" or "MPI is not built into this kelvaro-arena".
std::string mpiStatus();

// MPI from construction to destruction; a failed run ends the whole job.
class MpiJob {
public:
    MpiJob();
    ~MpiJob();
    MpiJob(const MpiJob&) = delete;
    MpiJob& operator=(const MpiJob&) = delete;

    [[nodiscard]] int rank() const { return rank_; }
    [[nodiscard]] int size() const { return size_; }
    // On rank 0: the message to every other rank.
    void tellOtherRanks(const Message& message) const;
    // On another rank: the next message rank 0 tells it.
    [[nodiscard]] Message hearRankZero() const;
    // The run failed under way: the job is ended, so no rank waits for another.
    void fail() { failed_ = true; }
    [[nodiscard]] bool failed() const { return failed_; }

private:
    int rank_ = 0;
    int size_ = 1;
    bool failed_ = false;
};

// On rank 0, runs every fight the ledger has not received with the other ranks, handing each
// record to the sink as it comes; they run the fights it hands out (runHandedOut). When the job
// is stopped (a rank died, or it was cancelled), rank 0 says which fights were out on other
// ranks and lost, then `stopAdvice`, and exits with status 1.
void runOnRanks(const MpiJob& job, FightLedger& ledger, const FightFunction& fight, const RecordSink& sink,
                const std::string& stopAdvice);
// On another rank: runs the fights rank 0 hands out until it has no more. A fight that fails is
// told to rank 0, which ends the job.
void runHandedOut(const MpiJob& job, const FightFunction& fight);
// On another rank: tells rank 0 what went wrong here, which ends the job.
void tellFailure(const MpiJob& job, const std::string& what);

}  // namespace arena
