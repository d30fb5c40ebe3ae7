// The configuration asked for last, its content read and its fights' evaluation kept while the
// batches that follow are of the same one: a tune tries one configuration after another, and
// comes back to one for more of its fights.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "arena/evaluation/job.h"

namespace arena {

class LastConfiguration {
public:
    explicit LastConfiguration(const Job& job) : job_{job} {}

    // The configuration with its world and content hash, its content read once.
    const RunConfiguration& described(const RunConfiguration& run);
    // Runs its fights of `batch` that the ledger has not received; `name` says whose they are.
    void run(const std::string& name, const RunConfiguration& run, FightRange batch, FightLedger& ledger,
             const RecordSink& sink);

private:
    // True when it was not the last one asked for.
    bool load(const RunConfiguration& run);

    const Job& job_;
    std::optional<RunConfiguration> asked_;
    std::optional<LoadedRun> loaded_;
    std::unique_ptr<Evaluation> evaluation_;
};

}  // namespace arena
