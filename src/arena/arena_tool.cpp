/*
 * Turns a command line into a run of fights, a merge of records files or a comparison. A run
 * prepares its outputs, ledger and header, takes in the fights of a resumed file, and has the
 * fights still due run; old and new records pass through the same RunOutputs::take. Under MPI
 * every rank runs this code, but only rank 0 holds outputs, and the ranks agree that set-up worked
 * before any fight starts. A merge feeds the shards' files through the same outputs and reports
 * only when no fight is missing.
 */
#include "arena/arena_tool.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "arena/compare_run.h"
#include "arena/csv.h"
#include "arena/fight.h"
#include "arena/histogram.h"
#include "arena/output_file.h"
#include "arena/progress.h"
#include "arena/run.h"
#include "content/overrides.h"

namespace arena {
namespace {

// Where every record of the run goes as it comes, in whatever order: the statistics, the
// CSV rows, the records file and the progress bar.
class RunOutputs {
public:
    // The output files are set up here, within the caller's set-up step, so an error they throw
    // comes before any fight has run.
    RunOutputs(const Options& options, FightRange range)
        : bar_(range.size(), stderr, progressWanted(options.quiet)) {
        if (!options.csvPath.empty()) {
            csvFile_.emplace("--csv", options.csvPath);
            csv_.emplace(csvFile_->stream(), frameSeconds, range.begin);
        }
        if (!options.histogramPath.empty()) histogram_.emplace("--histogram", options.histogramPath);
    }

    void writeRecordsTo(RecordsWriter writer) { records_.emplace(std::move(writer)); }

    // A record already in the records file (resumed, merged) is not written to it again.
    void take(const FightRecord& record, const std::string& line, bool recordIt) {
        add(tally_, record);
        if (csv_) csv_->add(record);
        if (recordIt && records_) records_->append(line);
        // Resumed records count too: with 400 of 1000 fights already in the file, the bar stands
        // at 400 before the first new one.
        bar_.update(++done_);
    }

    // The only place that calls keep() on the output files, so a run that fails earlier leaves
    // them unkept.
    void finish(std::ostream& out, const RunDescription& description) {
        bar_.finish();
        out << formatReport(description, summarize(tally_, frameSeconds));
        if (csvFile_) csvFile_->keep();
        if (histogram_) {
            histogram_->stream() << histogramPng(tally_, frameSeconds);
            histogram_->keep();
        }
    }

private:
    ProgressBar bar_;
    Tally tally_;
    int done_ = 0;
    // Declared before csv_, which is built on this file's stream: members are destroyed in reverse
    // order, so the writer goes before its file.
    std::optional<OutputFile> csvFile_;
    std::optional<CsvWriter> csv_;
    std::optional<OutputFile> histogram_;
    std::optional<RecordsWriter> records_;
};

void checkReplayPaths(const Options& options) {
    // The folder first: a single saved fight may go into it.
    if (!options.savedFightsDirectory.empty()) checkWritableDirectory("--save-fights", options.savedFightsDirectory);
    for (const auto& [index, path] : options.savedFights) checkWritable("--save-fight", path);
}

// Takes in the fights a records file already holds and opens it to add the rest.
void resumeFrom(const Options& options, const RecordsHeader& header, FightLedger& ledger, RunOutputs& outputs,
                std::ostream& err) {
    const std::string& path = options.recordsPath;
    // The header callback throws on records of another run or shard, which ends the resume before
    // the file is opened for adding.
    const RecordsRead read = readRecords(
        path,
        [&](const RecordsHeader& found) {
            if (const auto differs = disagreement(found, header); !differs.empty()) {
                throw std::runtime_error(fmt::format("{}: records of another run: {}", path, differs));
            }
            // Compared apart from disagreement(), which a merge also calls on files whose shards
            // differ by design.
            if (found.shard != header.shard) {
                throw std::runtime_error(fmt::format("{}: records of shard {}/{}, not {}/{}", path, found.shard.index,
                                                     found.shard.count, header.shard.index, header.shard.count));
            }
        },
        [&](const FightRecord& record, const std::string& line) {
            // Marks the fight as received, so it is no longer among those still to run.
            ledger.receive(record.index);
            outputs.take(record, line, false);
        });
    if (read.truncated) {
        err << fmt::format("kelvaro-arena: {}: the last line was cut off (its process was stopped): dropped, that fight "
                           "runs again\n",
                           path);
    }
    // Continues after the last complete line, so a cut-off line does not run into the next record.
    outputs.writeRecordsTo(RecordsWriter::resume(path, read.completeBytes));
}

std::string resumeAdvice(const Options& options) {
    // Without a records file there is nothing to resume, so no advice is given.
    if (options.recordsPath.empty()) return {};
    return fmt::format("kelvaro-arena: {} holds every fight that came back: the same command with --resume {} "
                       "runs the rest\n",
                       options.recordsPath, options.recordsPath);
}

int runCommand(const Options& options, MpiJob* job, std::ostream& out, std::ostream& err) {
    // True for a process on its own and for rank 0; on the other ranks `outputs` stays empty.
    const bool collecting = job == nullptr || job->rank() == 0;
    // Every step below reads the content, and forked workers inherit the set.
    const overrides::Scope scope(options.overrides);
    // Each rank checks for itself and leaves here; only the collecting one prints.
    if (const auto faults = overrides::problems(options.assetsDirectory); !faults.empty()) {
        if (collecting) {
            for (const auto& fault : faults) err << "kelvaro-arena: " << fault << "\n";
        }
        return exitUsage;
    }
    const FightRange range = shardRange(options.fights, options.shard);
    FightLedger ledger(range);
    std::optional<RunOutputs> outputs;
    std::optional<RecordsHeader> header;
    FightFunction fight;
    // Set-up errors are held here instead of returned at once: under MPI every rank has to reach
    // agree() below, and one that left early would keep the others waiting.
    std::string failure;
    try {
        if (job != nullptr && options.workers > 0) {
            throw std::runtime_error("--workers: under MPI every rank runs fights itself; start one rank per core");
        }
        // Happens when there are more shards than fights: 3 fights over 4 shards leave at least
        // one shard with none.
        if (range.size() == 0) {
            throw std::runtime_error(fmt::format("--shard {}/{}: a run of {} fights has no fights for it",
                                                 options.shard.index, options.shard.count, options.fights));
        }
        if (collecting) {
            outputs.emplace(options, range);
            // The paths are tried before the fights, so a long run does not end at a file it
            // cannot write.
            checkReplayPaths(options);
            if (!options.recordsPath.empty()) checkWritable(options.resume ? "--resume" : "--records", options.recordsPath);
        }
        // Made on every rank, since prepareFights needs it on each; only the collecting rank
        // touches the records file.
        header = describeRun(options);
        if (collecting && !options.recordsPath.empty()) {
            // A --resume path that does not exist yet starts a new file, so one command serves
            // both the first run and later ones.
            if (options.resume && std::filesystem::exists(options.recordsPath)) {
                resumeFrom(options, *header, ledger, *outputs, err);
            } else {
                outputs->writeRecordsTo(RecordsWriter::create(options.recordsPath, *header));
            }
        }
        fight = prepareFights(options, *header);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    const bool ready = job != nullptr ? job->agree(failure.empty()) : failure.empty();
    if (!ready) {
        if (collecting && !failure.empty()) err << "kelvaro-arena: " << failure << "\n";
        return exitFailure;
    }
    try {
        // The callback uses `outputs` without a test, so records may be delivered only on the
        // collecting rank.
        runDue(ledger, fight, Transport{job, options.workers, resumeAdvice(options)},
               [&outputs](const FightRecord& record, const std::string& line) { outputs->take(record, line, true); });
        if (collecting) outputs->finish(out, describeReport(*header, range));
    } catch (const std::exception& error) {
        if (job != nullptr) job->fail();  // the other ranks may be waiting for rank 0
        err << "kelvaro-arena: " << error.what() << "\n" << resumeAdvice(options);
        return exitFailure;
    }
    return 0;
}

// Which shard's fights are missing, and how to run them again.
std::string missingFights(const FightLedger& ledger, const RecordsHeader& header,
                          const std::map<int, std::string>& fileOfShard) {
    std::string text;
    const int count = header.shard.count;
    // Shards are numbered from 1, as in --shard.
    for (int shard = 1; shard <= count; ++shard) {
        const FightRange range = shardRange(header.fights, {shard, count});
        std::vector<FightRange> lacking;
        for (const FightRange& gap : ledger.missing()) {
            // Cuts a gap at the shard's borders, ends excluded: a gap of 40 to 60 gives 40 to 50
            // for a shard of 0 to 50, and 50 to 60 for one of 50 to 100. Without overlap the size
            // is not positive and the part is dropped.
            const FightRange part{std::max(gap.begin, range.begin), std::min(gap.end, range.end)};
            if (part.size() > 0) lacking.push_back(part);
        }
        // This also passes over a shard that has no fights, so its file need not be given.
        if (lacking.empty()) continue;
        const auto file = fileOfShard.find(shard);
        // A shard without a file must be run whole, so its full range is named; with a file, only
        // the lacking fights are, and --resume keeps the rest.
        text += file == fileOfShard.end()
                    ? fmt::format("\n  shard {}/{} (fights {}): no file; run it with --shard {}/{}", shard, count,
                                  fightList({range}), shard, count)
                    : fmt::format("\n  {} (shard {}/{}) lacks fights {}: run --shard {}/{} --resume {}", file->second,
                                  shard, count, fightList(lacking), shard, count, file->second);
    }
    return text;
}

int mergeCommand(const Options& options, std::ostream& out, std::ostream& err) {
    try {
        // All headers are read and compared before the outputs are set up, so files that do not
        // belong together are refused first.
        std::vector<RecordsHeader> headers;
        for (const std::string& path : options.mergedFiles) headers.push_back(readHeader(path));
        // Needs at least one merged file, which has to hold once the command line is parsed.
        const RecordsHeader& first = headers.front();
        // The first file decides: records of a comparison go to their own merge.
        if (!first.comparison.empty()) return mergeComparison(options.mergedFiles, headers, out, err);
        std::map<int, std::string> fileOfShard;
        for (std::size_t i = 0; i < headers.size(); ++i) {
            const std::string& path = options.mergedFiles[i];
            if (const auto differs = disagreement(first, headers[i]); !differs.empty()) {
                throw std::runtime_error(fmt::format("{}: records of another run than {}: {}", path,
                                                     options.mergedFiles.front(), differs));
            }
            // emplace leaves an existing entry as it is, so on a repeated shard `known` still
            // names the earlier file.
            const auto [known, added] = fileOfShard.emplace(headers[i].shard.index, path);
            if (!added) {
                throw std::runtime_error(fmt::format("{}: shard {}/{} again, already in {}", path,
                                                     headers[i].shard.index, headers[i].shard.count, known->second));
            }
        }
        Options outputOptions = options;
        // The number of fights comes from the records, and outputs and ledger cover the whole run
        // instead of one shard.
        outputOptions.fights = first.fights;
        RunOutputs outputs(outputOptions, {0, first.fights});
        FightLedger ledger({0, first.fights});
        // The map is ordered by shard, so the files are read in that order whatever the command
        // line's.
        for (const auto& [shard, path] : fileOfShard) {
            const FightRange range = shardRange(first.fights, {shard, first.shard.count});
            const RecordsRead read = readRecords(
                path, [](const RecordsHeader&) {},
                [&](const FightRecord& record, const std::string& line) {
                    // A fight outside its file's shard would stand in for one that another file
                    // has to supply.
                    if (!range.contains(record.index)) {
                        throw std::runtime_error(fmt::format("fight {} is not of shard {}/{} (fights {})", record.index,
                                                             shard, first.shard.count, fightList({range})));
                    }
                    ledger.receive(record.index);
                    outputs.take(record, line, false);
                });
            // Only a warning here: the dropped line's fight stays out of the ledger, and the check
            // below makes that an error.
            if (read.truncated) err << fmt::format("kelvaro-arena: {}: the last line was cut off: dropped\n", path);
        }
        // Tested before finish(), so an incomplete merge prints no report and keeps no file.
        if (!ledger.complete()) {
            throw std::runtime_error("the records lack fights of the run:" + missingFights(ledger, first, fileOfShard));
        }
        outputs.finish(out, describeReport(first, {0, first.fights}));
    } catch (const std::exception& error) {
        err << "kelvaro-arena: " << error.what() << "\n";
        return exitFailure;
    }
    return 0;
}

int runParsed(const std::vector<std::string>& arguments, MpiJob* job, std::ostream& out, std::ostream& err) {
    // Every rank parses the same arguments and comes to the same answer, so one speaks for all.
    const bool speaking = job == nullptr || job->rank() == 0;
    Options options;
    try {
        options = parseOptions(arguments);
    } catch (const UsageError& error) {
        if (speaking) err << "kelvaro-arena: " << error.what() << "\n\n" << usageText();
        return exitUsage;
    }
    if (options.help) {
        if (speaking) out << usageText();
        return 0;
    }
    // Merging runs no fights, so the other ranks return success at once and rank 0 does the work.
    if (options.command == Command::MERGE) return speaking ? mergeCommand(options, out, err) : 0;
    if (options.command == Command::COMPARE) return compareCommand(options, job, out, err);
    return runCommand(options, job, out, err);
}

}  // namespace

int runArenaTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (!startedByMpiLauncher()) return runParsed(arguments, nullptr, out, err);
    // Without this stop each rank would take itself for a process on its own, run all the fights
    // and write the same files.
    if (!mpiBuilt()) {
        err << "kelvaro-arena: started as a rank of an MPI job, but " << mpiStatus()
            << ": install Open MPI (scripts/setup) and build again\n";
        return exitFailure;
    }
    // Has to outlive the whole command, which uses it through a pointer.
    MpiJob job;
    return runParsed(arguments, &job, out, err);
}

}  // namespace arena
