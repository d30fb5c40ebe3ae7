// One job of the arena, the same for every verb whatever carries its fights: the verb says what
// it refuses, prepares, runs batches of its configurations' fights, decides and reports on the
// leading process (the only one, or rank 0 of an MPI job), while the other ranks of a job run
// the fights it hands out. A failure under way ends the job with one word on how to go on.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "arena/evaluation/evaluation.h"
#include "arena/evaluation/loaded_run.h"
#include "arena/transport/mpi_ranks.h"

namespace arena {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// What a verb does on the leading process, in this order.
class Verb {
public:
    virtual ~Verb() = default;
    // Bad input found once the content is read, each said on a line of its own (exit status 2).
    virtual std::vector<std::string> refusals() = 0;
    // Whatever else can be refused before the first fight: throws saying it (exit status 1).
    virtual void prepare() = 0;
    // The batches, the decision and the report: the exit status. A failure under way throws.
    virtual int work() = 0;
};

class Job {
public:
    // `mpi` when this process is a rank of an MPI job; else the fights run in at most `workers`
    // worker processes (0: one per core).
    explicit Job(MpiJob* mpi, int workers = 0) : mpi_{mpi}, workers_{workers} {}
    void useWorkers(int workers) { workers_ = workers; }

    // The process that reads, decides and reports: the only one, or rank 0 of an MPI job.
    [[nodiscard]] bool leads() const { return mpi_ == nullptr || mpi_->rank() == 0; }

    // On the leading process: the verb from its refusals to its report, each failure said on
    // `err`; the other ranks are told the exit status it ends with.
    int run(Verb& verb, std::ostream& err);
    // On the other ranks: runs the fights of each configuration the leading rank hands out
    // until it says the job is over, and ends with its exit status.
    int follow();

    // A failure under way leaves every fight that came back in `files` ("FILE", or "FILE.*"
    // for several): the advice says to go on with --resume `resumePath`.
    void keepsRecords(std::string files, std::string resumePath);
    // What to say when the fights stop under way: how to go on (empty without records).
    [[nodiscard]] std::string resumeAdvice() const;

    // The configuration's fights on this job's transport, its content loaded where they run;
    // `name` says whose they are in messages ("the baseline's process exited with status 1").
    std::unique_ptr<Evaluation> evaluate(const std::string& name, const LoadedRun& run) const;

private:
    int attempt(std::ostream& err, bool underWay, const std::function<int()>& step);

    MpiJob* mpi_;
    int workers_;
    std::string recordsFiles_;
    std::string resumePath_;
};

}  // namespace arena
