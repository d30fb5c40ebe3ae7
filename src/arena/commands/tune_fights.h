// The fights of a tuning wherever they run: each batch is one configuration's fights (the
// starting content with overrides, at a run seed), which rank 0 of an MPI job tells the other
// ranks before all run it, and which runs on the transport through an evaluation of that
// configuration, kept while the next batch is of the same one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arena/commands/options.h"
#include "arena/evaluation/evaluation.h"

namespace arena {

struct TuneBatch {
    std::string name;                    // whose fights, in messages: "evaluation 7", "validation"
    std::vector<std::string> overrides;  // FILE:POINTER=VALUE each, the run's own --set first
    std::uint32_t seed = 0;
    int fights = 0;    // of the configuration's run, as its records header says
    FightRange range;  // the fights wanted now
};

class TuneFights {
public:
    // `run` is the starting configuration: content, world, skills, time limit, workers.
    TuneFights(const Options& run, MpiJob* job, std::string stopAdvice);

    // The configuration of a batch and its records header. Throws naming the file at fault.
    [[nodiscard]] RunConfiguration specOf(const TuneBatch& batch) const;
    // Its content read and described, kept while the batches are of this configuration.
    LoadedRun& loaded(const TuneBatch& batch);
    RunConfiguration headerOf(const TuneBatch& batch) { return loaded(batch).run(); }

    // On the collecting process: runs the fights of the batch's range that the ledger has not
    // received, each record to the sink (the other ranks of a job are told the batch first).
    void run(const TuneBatch& batch, FightLedger& ledger, const RecordSink& sink);
    // Rank 0's last word to the other ranks: the exit status.
    void stop(int status);
    // On the other ranks: runs every batch rank 0 tells, and returns the status it ends with.
    int serve();

private:
    void runHere(const TuneBatch& batch, FightLedger& ledger, const RecordSink& sink);

    const Options& run_;
    MpiJob* job_;
    Transport transport_;
    std::string loadedKey_;  // the configuration `loaded_` is
    std::optional<LoadedRun> loaded_;
    std::string evaluated_;  // the configuration `evaluation_` holds
    std::unique_ptr<Evaluation> evaluation_;
};

}  // namespace arena
