#include "arena/commands/run_command.h"

#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "arena/commands/run_outputs.h"
#include "arena/evaluation/override_checks.h"

namespace arena {
namespace {

class PlainRun final : public Verb {
public:
    PlainRun(const Options& options, Job& job, std::ostream& out, std::ostream& err)
        : options_{options}, job_{job}, out_{out}, err_{err}, loaded_{options.run}, ledger_{options.run.range()} {
        if (!options.recordsPath.empty()) job.keepsRecords(options.recordsPath, options.recordsPath);
    }

    std::vector<std::string> refusals() override { return overrideFaults(loaded_); }

    void prepare() override {
        const RunConfiguration& run = options_.run;
        if (run.range().size() == 0) {
            throw std::runtime_error(fmt::format("--shard {}/{}: a run of {} fights has no fights for it", run.shard.index,
                                                 run.shard.count, run.fights));
        }
        outputs_.emplace(options_, run.range());
        checkReplayPaths(run.saved);
        if (!options_.recordsPath.empty()) checkWritable(options_.resume ? "--resume" : "--records", options_.recordsPath);
        loaded_.describe();
        if (!options_.recordsPath.empty()) openRecordsFile();
        evaluation_ = job_.evaluate("run", loaded_);
    }

    int work() override {
        evaluation_->run(ledger_.range(), ledger_,
                         [this](const FightRecord& record, const std::string& line) { outputs_->take(record, line, true); });
        outputs_->finish(out_, loaded_.run(), ledger_.range());
        return 0;
    }

private:
    static void checkReplayPaths(const SavedFights& saved) {
        // The folder first: a single saved fight may go into it.
        if (!saved.directory.empty()) checkWritableDirectory("--save-fights", saved.directory);
        for (const auto& [index, path] : saved.files) checkWritable("--save-fight", path);
    }

    void openRecordsFile() {
        OpenedRecords opened = openRecords(options_.recordsPath, loaded_.run(), options_.resume,
                                           [this](const FightRecord& record, const std::string& line) {
                                               ledger_.receive(record.index);
                                               outputs_->take(record, line, false);
                                           });
        for (const auto& notice : opened.notices) err_ << "kelvaro-arena: " << notice << "\n";
        outputs_->writeRecordsTo(std::move(opened.writer));
    }

    const Options& options_;
    Job& job_;
    std::ostream& out_;
    std::ostream& err_;
    LoadedRun loaded_;
    FightLedger ledger_;
    std::optional<RunOutputs> outputs_;
    std::unique_ptr<Evaluation> evaluation_;
};

}  // namespace

int runCommand(const Options& options, Job& job, std::ostream& out, std::ostream& err) {
    PlainRun run(options, job, out, err);
    return job.run(run, err);
}

}  // namespace arena
