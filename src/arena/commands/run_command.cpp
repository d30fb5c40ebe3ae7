#include "arena/commands/run_command.h"

#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "arena/commands/arena_tool.h"
#include "arena/evaluation/override_checks.h"
#include "arena/commands/run_outputs.h"
#include "arena/evaluation/evaluation.h"

namespace arena {
namespace {

void checkReplayPaths(const SavedFights& saved) {
    // The folder first: a single saved fight may go into it.
    if (!saved.directory.empty()) checkWritableDirectory("--save-fights", saved.directory);
    for (const auto& [index, path] : saved.files) checkWritable("--save-fight", path);
}

void openRecordsFile(const Options& options, const RunConfiguration& header, FightLedger& ledger, RunOutputs& outputs,
                     std::ostream& err) {
    OpenedRecords opened = openRecords(options.recordsPath, header, options.resume,
                                       [&](const FightRecord& record, const std::string& line) {
                                           ledger.receive(record.index);
                                           outputs.take(record, line, false);
                                       });
    if (!opened.notice.empty()) err << "kelvaro-arena: " << opened.notice << "\n";
    outputs.writeRecordsTo(std::move(opened.writer));
}

}  // namespace

std::string resumeAdvice(const Options& options) {
    if (options.recordsPath.empty()) return {};
    return fmt::format("kelvaro-arena: {} holds every fight that came back: the same command with --resume {} "
                       "runs the rest\n",
                       options.recordsPath, options.recordsPath);
}

int runCommand(const Options& options, MpiJob* job, std::ostream& out, std::ostream& err) {
    const Transport transport{job, options.workers, resumeAdvice(options)};
    const bool collecting = transport.collecting();
    LoadedRun loaded(options.run);
    if (const auto faults = overrideFaults(loaded); !faults.empty()) {
        if (collecting) {
            for (const auto& fault : faults) err << "kelvaro-arena: " << fault << "\n";
        }
        return exitUsage;
    }
    const FightRange range = shardRange(options.run.fights, options.run.shard);
    FightLedger ledger(range);
    std::optional<RunOutputs> outputs;
    std::unique_ptr<Evaluation> evaluation;
    std::string failure;
    try {
        if (job != nullptr && options.workers > 0) {
            throw std::runtime_error("--workers: under MPI every rank runs fights itself; start one rank per core");
        }
        if (range.size() == 0) {
            throw std::runtime_error(fmt::format("--shard {}/{}: a run of {} fights has no fights for it",
                                                 options.run.shard.index, options.run.shard.count, options.run.fights));
        }
        if (collecting) {
            outputs.emplace(options, range);
            checkReplayPaths(options.run.saved);
            if (!options.recordsPath.empty()) checkWritable(options.resume ? "--resume" : "--records", options.recordsPath);
        }
        loaded.describe();
        if (collecting && !options.recordsPath.empty()) openRecordsFile(options, loaded.run(), ledger, *outputs, err);
        evaluation = prepareEvaluation("run", loaded, transport);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    const bool ready = job != nullptr ? job->agree(failure.empty()) : failure.empty();
    if (!ready) {
        if (collecting && !failure.empty()) err << "kelvaro-arena: " << failure << "\n";
        return exitFailure;
    }
    try {
        evaluation->run(range, ledger,
                        [&outputs](const FightRecord& record, const std::string& line) { outputs->take(record, line, true); });
        if (collecting) outputs->finish(out, loaded.run(), range);
    } catch (const std::exception& error) {
        if (job != nullptr) job->fail();  // the other ranks may be waiting for rank 0
        err << "kelvaro-arena: " << error.what() << "\n" << resumeAdvice(options);
        return exitFailure;
    }
    return 0;
}

}  // namespace arena
