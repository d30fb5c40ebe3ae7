/*
 * Runs the same range of fights for a baseline and one or more candidates, compares the measures,
 * and prints the result; it also rebuilds such a comparison from records files. Without an MPI job
 * each side gets a forked process that keeps its content loaded and is spoken to line by line over
 * two pipes; with one, each rank prepares the content for each batch. Either way records arrive in
 * runBatch, which puts them into the side's ledger and samples and, when asked for, its records
 * file. Before any fight runs, overrides are checked, sides described and records files opened. A
 * live run and a merge both end by filling a Finished, from which finish prints.
 */
#include "arena/compare_run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "arena/arena_tool.h"
#include "arena/comparison.h"
#include "arena/fight.h"
#include "arena/html_page.h"
#include "arena/output_file.h"
#include "arena/progress.h"
#include "arena/run.h"
#include "content/overrides.h"

namespace arena {
namespace {

// The words a side's process sends besides records: "ready" once its content is loaded, "done"
// after each batch, and "error " with a message before it gives up. Any other line within a batch
// is parsed as a record, so a record must not look like one of these.
constexpr const char* readyLine = "ready";
constexpr const char* doneLine = "done";
constexpr const char* errorPrefix = "error ";

// Sends text and a line end, going round again because write may take just part of them. False
// means the other end can no longer be written to.
bool writeLine(int fd, const std::string& text) {
    const std::string line = text + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = write(fd, line.data() + written, line.size() - written);
        // A signal that came before any byte was written is no failure: the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Runs the fights of a batch of one side that are not among those received already, each
// record to the sink as it comes.
using SideRunner = std::function<void(FightRange batch, const std::vector<int>& received, const RecordSink& sink)>;

// A side's process: loads its content once, then runs each batch it is sent in workers forked
// from that prepared state and sends the records back, then "done".
[[noreturn]] void hostMain(int in, int out, const Options& side, const RecordsHeader& header) {
    // Each batch comes as one line: its begin, its end (not included), then the fights already
    // received.
    std::FILE* input = fdopen(in, "r");
    try {
        // Stands for the rest of this process, so loading and the workers forked later both see
        // the side's overrides.
        const overrides::Scope scope(side.overrides);
        const FightFunction fight = prepareFights(side, header);
        // Leaves by _exit here and below, so that exit handlers and stdio buffers copied from the
        // parent by the fork are not run or written a second time.
        if (!writeLine(out, readyLine)) _exit(3);
        char* line = nullptr;
        std::size_t capacity = 0;
        // Blocks until the parent sends a batch. When the parent closes its end, getline gives -1
        // and the process ends with status 0.
        while (getline(&line, &capacity, input) > 0) {
            std::istringstream words(line);
            FightRange batch;
            if (!(words >> batch.begin >> batch.end)) _exit(3);
            FightLedger ledger(batch);
            // The line "0 100 3 7" marks fights 3 and 7 as received, which leaves 98 of the 100 to
            // run.
            for (int index = 0; words >> index;) ledger.receive(index);
            runInWorkers(ledger, side.workers > 0 ? side.workers : coreCount(), fight,
                         [out](const FightRecord&, const std::string& record) {
                             if (!writeLine(out, record)) _exit(3);
                         });
            if (!writeLine(out, doneLine)) _exit(3);
        }
        _exit(0);
    } catch (const std::exception& error) {
        // The parent's nextLine turns this line into an exception with the same text, so a fault
        // in the content reads as if it had been found there.
        writeLine(out, errorPrefix + std::string(error.what()));
        _exit(1);
    }
}

// Owns a side's process, the parent's ends of its two pipes and the line buffer, and is not
// copyable for that reason. The constructor waits for "ready", so an object that exists has its
// content loaded, and a loading fault is thrown from the constructor.
class SideHost {
public:
    SideHost(std::string name, const Options& side, const RecordsHeader& header) : name_{std::move(name)} {
        int toHost[2];
        int fromHost[2];
        if (pipe(toHost) != 0 || pipe(fromHost) != 0) throw std::runtime_error("cannot open a pipe to a side's process");
        std::fflush(nullptr);  // so the side's process does not write this one's buffered output again
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("cannot start a side's process");
        if (pid_ == 0) {
            // The child lets go of the parent's ends. Holding on to the writing end of its own
            // input would keep it from ever seeing that input end.
            close(toHost[1]);
            close(fromHost[0]);
            hostMain(toHost[0], fromHost[1], side, header);
        }
        // The parent lets go of the child's ends. With the writing end still open here, a child
        // that died would leave nextLine waiting instead of giving it an end of file.
        close(toHost[0]);
        close(fromHost[1]);
        to_ = toHost[1];
        from_ = fdopen(fromHost[0], "r");
        try {
            if (nextLine() != readyLine) throw std::runtime_error(name_ + ": its process said something unexpected");
        } catch (...) {
            // A destructor does not run for an object whose constructor threw, so the process and
            // pipes are given back here.
            release();
            throw;
        }
    }
    ~SideHost() { release(); }
    SideHost(const SideHost&) = delete;
    SideHost& operator=(const SideHost&) = delete;

    // Runs the fights of `batch` not among `received`.
    void run(FightRange batch, const std::vector<int>& received, const RecordSink& sink) {
        // A batch of 0 to 4 with fight 1 received goes out as "0 4 1". When it cannot be sent,
        // nextLine is called for the exception it throws: the error the process left behind, or
        // how it ended.
        if (!writeLine(to_, fmt::format("{} {} {}", batch.begin, batch.end, fmt::join(received, " ")))) nextLine();
        for (std::string line = nextLine(); line != doneLine; line = nextLine()) {
            // The line goes along unparsed too, so that a records file gets the very text the
            // fight produced.
            sink(parseRecord(line), line);
        }
    }

private:
    // Closing its input ends the side's process.
    void release() {
        // The order matters: closing the input lets an idle process end, closing its output makes
        // a busy one fail at its next write rather than block on a full pipe, and the wait comes
        // last, since before these it could last forever.
        close(to_);
        std::fclose(from_);
        std::free(line_);
        // The guard matters beyond skipping needless work: waitpid with -1 would wait for any
        // child, such as the other side's process.
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

    // Throws with the side's own error, or how its process ended.
    std::string nextLine() {
        const ssize_t n = getline(&line_, &capacity_, from_);
        // End of file means the process has ended or is ending, so waiting for its status does not
        // hang.
        if (n <= 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
            // Marks the process as waited for, so that release does not wait again.
            pid_ = -1;
            throw std::runtime_error(fmt::format("the {}'s process {}", name_,
                                                 WIFSIGNALED(status) ? fmt::format("was killed by signal {}", WTERMSIG(status))
                                                                     : fmt::format("exited with status {}", WEXITSTATUS(status))));
        }
        std::string text(line_, static_cast<std::size_t>(n));
        if (text.ends_with('\n')) text.pop_back();
        if (text.starts_with(errorPrefix)) throw std::runtime_error(text.substr(std::string(errorPrefix).size()));
        return text;
    }

    // Used in messages alone, as in "the baseline's process was killed by signal 9".
    std::string name_;
    // -1 before the fork and again once nextLine has waited for the process.
    pid_t pid_ = -1;
    int to_ = -1;
    std::FILE* from_ = nullptr;
    // Allocated and enlarged by getline, reused from line to line, freed in release.
    char* line_ = nullptr;
    std::size_t capacity_ = 0;
};

// One side as it is to be run: the options to load it with and the header that identifies its
// records.
struct Side {
    std::string name;
    Options options;
    RecordsHeader header;
};

// The overrides belong to the candidate, so the baseline is the run's options with these taken
// out.
Options baselineOf(const Options& options) {
    Options side = options;
    side.overrides.clear();
    return side;
}

// What the candidate is not given it shares with the baseline, so that the two differ just where
// asked. A swept value is added after the run's own overrides, and each value of a sweep gets its
// own copy of the options.
Options candidateOf(const Options& options, const std::optional<overrides::Override>& swept) {
    Options side = options;
    const CompareOptions& c = options.compare;
    side.assetsDirectory = c.candidateAssets.value_or(options.assetsDirectory);
    side.skillA = c.candidateSkillA.value_or(options.skillA);
    side.skillB = c.candidateSkillB.value_or(options.skillB);
    side.seed = c.candidateSeed.value_or(options.seed);
    if (swept) side.overrides.push_back(*swept);
    return side;
}

// Exit 2 with every fault of the side's overrides, before any fight.
bool overridesFaulty(const Options& side, std::ostream& err) {
    // The check is handed no overrides: they reach it through this scope, which ends on return so
    // that the next side starts without them.
    const overrides::Scope scope(side.overrides);
    const auto faults = overrides::problems(side.assetsDirectory);
    for (const auto& fault : faults) err << "kelvaro-arena: " << fault << "\n";
    return !faults.empty();
}

Side describeSide(std::string name, const Options& options) {
    const overrides::Scope scope(options.overrides);
    return {std::move(name), options, describeRun(options)};
}

// Worker processes from a side's own process; under MPI every rank loads the side's content
// before the batch and rank 0 hands its fights out.
std::unique_ptr<SideHost> hostFor(const Side& side, const MpiJob* job) {
    // Null under MPI, which runnerFor takes as the sign to use the ranks.
    return job == nullptr ? std::make_unique<SideHost>(side.name, side.options, side.header) : nullptr;
}

// The first runner holds a bare pointer to the host, which must outlive it. The second keeps its
// own copy of the side, but still needs the job to live on.
SideRunner runnerFor(const Side& side, const MpiJob* job, SideHost* host) {
    if (host != nullptr) {
        return [host](FightRange batch, const std::vector<int>& received, const RecordSink& sink) {
            host->run(batch, received, sink);
        };
    }
    return [job, side](FightRange batch, const std::vector<int>& received, const RecordSink& sink) {
        // Baseline and candidate take turns in the same rank, so the overrides are put in force
        // and the content prepared anew for each batch.
        const overrides::Scope scope(side.options.overrides);
        const FightFunction fight = prepareFights(side.options, side.header);
        // Covers this batch alone and is dropped with it; the side's lasting ledger is filled
        // through the sink.
        FightLedger ledger(batch);
        for (const int index : received) ledger.receive(index);
        runOnRanks(*job, ledger, fight, sink, {});
    };
}

// With no primary given both defaults are used, duration first: finish takes the first for the
// curve of a sweep. A name that is not in the map throws.
std::vector<std::string> primaryOf(const std::string& primary) {
    if (!primary.empty()) return {primaryMeasures().at(primary)};
    return {primaryMeasures().at("duration"), primaryMeasures().at("wins-a")};
}

// The outcome shares of one side, with their intervals.
void addShares(ComparisonPage& page, const std::string& sideName, const SideSamples& samples, int fights) {
    for (const auto& [label, measure] : {std::pair{"side A wins", "side A wins (share)"},
                                         std::pair{"side B wins", "side B wins (share)"}, std::pair{"draws", "draws (share)"}}) {
        const auto values = samples.values(measure, fights);
        // The values are one per fight, nonzero where the outcome came about: 30 such values in
        // 100 fights are passed on as {30, 100}.
        const auto yes = std::count_if(values.begin(), values.end(), [](double v) { return v != 0; });
        const stats::Interval i = stats::proportionInterval({yes, fights});
        page.shares.push_back({label, sideName, i.estimate, i.low, i.high});
    }
}

// Shares and durations are read from the samples over comparison.fights, the number the comparison
// itself rests on. After an early decision that can be fewer than the samples have room for.
ComparisonPage pageOf(const ComparisonHeading& heading, const Comparison& comparison, const SideSamples& baseline,
                      const SideSamples& candidate) {
    ComparisonPage page;
    page.notes.push_back(fmt::format("{} fights a side, {}; world {}x{}, time limit {} s", comparison.fights,
                                     comparison.paired ? "paired by seed" : "independent sides", heading.worldWidth,
                                     heading.worldHeight, heading.timeLimitSeconds));
    for (const auto& [label, side] : {std::pair{"baseline", &heading.baseline}, std::pair{"candidate", &heading.candidate}}) {
        std::string note = fmt::format("{}: content {}, seed {}, skill A {}, skill B {}", label, side->assets, side->seed,
                                       side->skillA, side->skillB);
        for (const auto& text : side->overrides) note += ", --set " + text;
        page.notes.push_back(note);
    }
    page.notes.push_back(fmt::format("95% intervals; p-values adjusted by Holm's method for the {} measures compared",
                                     comparison.measures.size()));
    for (const auto& m : comparison.measures) {
        const auto& d = m.difference;
        page.measures.push_back({m.name, d.baseline, d.candidate, d.estimate, d.low, d.high, m.adjustedP, m.changed});
    }
    addShares(page, page.baselineName, baseline, comparison.fights);
    addShares(page, page.candidateName, candidate, comparison.fights);
    page.baselineDurations = baseline.values(primaryMeasures().at("duration"), comparison.fights);
    page.candidateDurations = candidate.values(primaryMeasures().at("duration"), comparison.fights);
    return page;
}

void addSweep(ComparisonPage& page, const std::string& parameter, const std::string& measure,
              const std::vector<SweepRow>& rows) {
    page.sweepParameter = parameter;
    page.sweepMeasure = measure + ", candidate minus baseline";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // With exceptions turned off, text that is not JSON gives a discarded value, which is not
        // a number: 1.5 becomes a point of the curve, while a word is passed over.
        const auto value = nlohmann::json::parse(rows[i].value, nullptr, false);
        const MeasureComparison* m = rows[i].comparison.find(measure);
        if (!value.is_number() || m == nullptr) continue;  // a curve only over numbers
        page.sweep.push_back({value.get<double>(), m->difference.estimate, m->difference.low, m->difference.high});
    }
}

// One bar for all sides together; done starts at the number of fights taken from resumed records.
struct Progress {
    ProgressBar bar;
    int done = 0;
};

// One side in this process: what it is, its fights' values, which fights came back, and its
// records file when one is asked for.
struct SideRun {
    Side side;
    FightLedger ledger;
    SideSamples samples;
    // Empty without --records or --resume, on ranks other than 0, and in a merge.
    std::optional<RecordsWriter> records;
};

// Each path by which a record comes in, live, resumed or merged, goes through here, so ledger and
// samples stay in step. Samples are kept by place in the range: in a range that starts at 50,
// fight 53 goes to place 3. Sides share the range, so the same place is the same fight, which
// pairing relies on.
void take(SideRun& run, const FightRecord& record) {
    run.ledger.receive(record.index);
    run.samples.add(record, record.index - run.ledger.range().begin);
}

void runBatch(const SideRunner& runner, SideRun& run, FightRange batch, Progress& progress) {
    std::vector<int> received;
    for (int index = batch.begin; index < batch.end; ++index) {
        // Fights taken in from a resumed file are named to the runner, which leaves them out.
        if (run.ledger.received(index)) received.push_back(index);
    }
    runner(batch, received, [&](const FightRecord& record, const std::string& line) {
        take(run, record);
        if (run.records) run.records->append(line);
        progress.bar.update(++progress.done);
    });
}

// The side's records file: `--records FILE` gives FILE.baseline, FILE.candidate, and for a
// sweep FILE.candidate-1 and on.
std::string recordsPathOf(const std::string& path, const std::string& side) { return path + "." + side; }

// Takes in what a records file holds already, or starts it.
void openRecords(SideRun& run, const Options& options, std::ostream& err) {
    const std::string path = recordsPathOf(options.recordsPath, run.side.name);
    checkWritable(options.resume ? "--resume" : "--records", path);
    // Resuming with no file for this side starts one, so a run that stopped before reaching a
    // later candidate can go on.
    if (!options.resume || !std::filesystem::exists(path)) {
        run.records.emplace(RecordsWriter::create(path, run.side.header));
        return;
    }
    const RecordsRead read = readRecords(
        path,
        [&](const RecordsHeader& found) {
            if (const auto differs = disagreement(found, run.side.header); !differs.empty()) {
                throw std::runtime_error(fmt::format("{}: records of another run: {}", path, differs));
            }
            // Checked apart, because disagreement lets shards differ: mergeSide uses it on files
            // of different shards. Records of another shard would fall outside this side's range.
            if (found.shard != run.side.header.shard) {
                throw std::runtime_error(fmt::format("{}: records of shard {}/{}, not {}/{}", path, found.shard.index,
                                                     found.shard.count, run.side.header.shard.index,
                                                     run.side.header.shard.count));
            }
        },
        [&](const FightRecord& record, const std::string&) { take(run, record); });
    if (read.truncated) {
        err << fmt::format("kelvaro-arena: {}: the last line was cut off (its process was stopped): dropped, that fight "
                           "runs again\n",
                           path);
    }
    // Writing goes on after the last complete line, so that a cut-off piece does not run into the
    // next record.
    run.records.emplace(RecordsWriter::resume(path, read.completeBytes));
}

// What a side's records header says of the comparison, so that `merge` can put it together.
std::string comparisonTag(const std::string& side, const Options& options) {
    // mergeComparison reads these same keys back, so a changed name here needs the same change
    // there. Without a sweep its two keys are left out, and that absence is how a merge tells the
    // two kinds apart.
    nlohmann::json tag{{"side", side}, {"primary", options.compare.primary}};
    if (options.compare.sweep) {
        tag["sweep"] = options.compare.sweep->parameter;
        tag["values"] = options.compare.sweep->values;
    }
    return tag.dump();
}

// What is printed, from a run or from merged records alike.
struct Finished {
    // These four point into the caller's sides, which must stay in place until finish returns.
    const RecordsHeader* baseline = nullptr;
    const RecordsHeader* candidate = nullptr;  // the last one of a sweep
    const SideSamples* baselineSamples = nullptr;
    const SideSamples* candidateSamples = nullptr;
    FightRange range;
    bool paired = false;
    std::string primary;
    std::optional<Sweep> sweep;
    // One per swept value, in the order of the values; empty without a sweep.
    std::vector<SweepRow> rows;
    std::optional<SequentialOutcome> sequential;
};

SideDescription describeSideText(const RecordsHeader& h) {
    return {h.assetsDirectory, h.seed, h.skillA, h.skillB, h.overrides};
}

// World size, time limit and step rate are taken from the baseline's header for both sides.
ComparisonHeading headingOf(const Finished& f) {
    ComparisonHeading heading{describeSideText(*f.baseline), describeSideText(*f.candidate), f.baseline->worldWidth,
                              f.baseline->worldHeight, f.baseline->timeLimitSeconds, f.baseline->stepsPerSecond, {}};
    // A part is named when fewer fights than the whole run were compared, say 100 of 200. A
    // sequential run stops short by design and is left out; a merge covers the whole range.
    if (f.range.size() != f.baseline->fights && !f.sequential) {
        const Shard& shard = f.baseline->shard;
        heading.part = fmt::format("shard {}/{} of {}: fights {}", shard.index, shard.count, f.baseline->fights,
                                   fightList({f.range}));
    }
    return heading;
}

// Prints the comparison and writes the page; true when a measure changed.
bool finish(const Finished& f, const std::optional<ChartScripts>& charts, const std::string& pagePath,
            std::ostream& out) {
    const ComparisonHeading heading = headingOf(f);
    // For a sweep this is the last candidate; the earlier ones appear through their rows.
    const Comparison comparison = compare(*f.baselineSamples, *f.candidateSamples, f.range.size(), f.paired);
    if (f.sequential) out << formatSequential(*f.sequential);
    if (f.sweep) {
        out << formatSweep(f.sweep->parameter, primaryOf(f.primary), f.rows);
        out << "At the last value, " << f.sweep->values.back() << ":\n";
    }
    out << formatComparison(heading, comparison);
    // Charts are loaded when a report is asked for, so their presence also decides whether a page
    // is written.
    if (charts) {
        ComparisonPage page = pageOf(heading, comparison, *f.baselineSamples, *f.candidateSamples);
        if (f.sweep) addSweep(page, f.sweep->parameter, primaryOf(f.primary).front(), f.rows);
        writeComparisonPage(pagePath, page, *charts);
    }
    // A change at any swept value counts, even if the last value shows none.
    return comparison.changedCount() > 0 ||
           std::any_of(f.rows.begin(), f.rows.end(), [](const SweepRow& r) { return r.comparison.changedCount() > 0; });
}

// The fights a side runs and the decision, when one is asked for, after each batch.
struct Decision {
    // Empty until the first look, since the effect to test for is worked out from the baseline's
    // measured value.
    std::optional<stats::SequentialTest> test;
    SequentialOutcome outcome;
};

// Under MPI every rank goes through the same steps, and rank 0 alone keeps records, prints and
// decides. Wherever ranks could part ways, at the end of the setup and after each sequential
// batch, they settle it through the job's agree.
class ComparisonRun {
public:
    ComparisonRun(const Options& options, MpiJob* job)
        : options_{options}, job_{job}, collecting_{job == nullptr || job->rank() == 0} {}

    int run(std::ostream& out, std::ostream& err) {
        const Options baselineOptions = baselineOf(options_);
        std::vector<Options> candidateOptions;
        if (options_.compare.sweep) {
            for (const auto& setting : options_.compare.sweep->settings) candidateOptions.push_back(candidateOf(options_, setting));
        } else {
            candidateOptions.push_back(candidateOf(options_, std::nullopt));
        }
        bool faulty = overridesFaulty(baselineOptions, collecting_ ? err : sink_);
        // The check stands before the old result in the or, so that it runs for each candidate and
        // all faults are told at once.
        for (const auto& side : candidateOptions) faulty = overridesFaulty(side, collecting_ ? err : sink_) || faulty;
        if (faulty) return exitUsage;

        std::string failure;
        std::optional<ChartScripts> charts;
        // A sequential run is not split into shards: its batches are cut from one range that
        // starts at 0.
        const FightRange range = options_.compare.untilDecided ? FightRange{0, options_.fights}
                                                               : shardRange(options_.fights, options_.shard);
        std::vector<SideRun> sides;
        sides.reserve(1 + candidateOptions.size());
        try {
            if (range.size() == 0) {
                throw std::runtime_error(fmt::format("--shard {}/{}: a run of {} fights has no fights for it",
                                                     options_.shard.index, options_.shard.count, options_.fights));
            }
            sides.push_back({describeSide("baseline", baselineOptions), FightLedger(range), SideSamples(range.size()), {}});
            for (std::size_t k = 0; k < candidateOptions.size(); ++k) {
                const std::string name = options_.compare.sweep ? fmt::format("candidate-{}", k + 1) : "candidate";
                sides.push_back({describeSide(name, candidateOptions[k]), FightLedger(range), SideSamples(range.size()), {}});
            }
            // Set before the records files are opened, since the header goes into a new file and
            // is held against that of a resumed one.
            for (SideRun& side : sides) side.side.header.comparison = comparisonTag(side.side.name, options_);
            // The report's path and scripts are tried before any fight, so that a fault in them
            // does not cost a finished run.
            if (collecting_ && !options_.compare.reportPath.empty()) {
                checkWritable("--report", options_.compare.reportPath);
                charts = loadChartScripts();
            }
            if (collecting_ && !options_.recordsPath.empty()) {
                for (SideRun& side : sides) openRecords(side, options_, err);
            }
        } catch (const std::exception& error) {
            failure = error.what();
        }
        // A failure in the setup is kept until here instead of returning at once: a rank that left
        // early would be missing when the others come to agree.
        const bool ready = job_ != nullptr ? job_->agree(failure.empty()) : failure.empty();
        if (!ready) {
            if (collecting_ && !failure.empty()) err << "kelvaro-arena: " << failure << "\n";
            return exitFailure;
        }
        try {
            return compareSides(sides, range, charts, out);
        } catch (const std::exception& error) {
            // Past the setup the other ranks may be in the middle of a batch, where there is no
            // common point to agree at, so the job is told of the failure.
            if (job_ != nullptr) job_->fail();
            err << "kelvaro-arena: " << error.what() << "\n";
            if (!options_.recordsPath.empty()) {
                err << fmt::format("kelvaro-arena: {}.* hold every fight that came back: the same command with "
                                   "--resume {} runs the rest\n",
                                   options_.recordsPath, options_.recordsPath);
            }
            return exitFailure;
        }
    }

private:
    int compareSides(std::vector<SideRun>& sides, FightRange range, const std::optional<ChartScripts>& charts,
                     std::ostream& out) {
        SideRun& baseline = sides.front();
        // Must outlive each candidate's host, as it does by standing outside the loop. A process
        // forked later inherits the writing end of this one's input, so if this host were released
        // first, its process would see no end of input and the wait for it would hang.
        const std::unique_ptr<SideHost> baselineHost = hostFor(baseline.side, job_);
        const SideRunner baselineRunner = runnerFor(baseline.side, job_, baselineHost.get());
        // The first candidate speaks for all, since they take their seed from the same options.
        // Seeds 7 and 7 are paired, 7 and 8 are independent.
        const bool paired = baseline.side.options.seed == sides[1].side.options.seed;
        int already = 0;
        for (const SideRun& side : sides) already += side.ledger.receivedCount();
        // Counts the fights of all sides: a baseline and two candidates over 100 fights make 300.
        Progress progress{ProgressBar(range.size() * static_cast<int>(sides.size()), stderr,
                                      collecting_ && progressWanted(options_.quiet)),
                          already};
        Finished finished;
        finished.range = range;
        finished.paired = paired;
        finished.primary = options_.compare.primary;
        finished.sweep = options_.compare.sweep;
        for (std::size_t k = 1; k < sides.size(); ++k) {
            SideRun& candidate = sides[k];
            // Lives for one turn of the loop, so a sweep has no more than one candidate's process
            // at a time beside the baseline's.
            const std::unique_ptr<SideHost> host = hostFor(candidate.side, job_);
            const SideRunner candidateRunner = runnerFor(candidate.side, job_, host.get());
            if (options_.compare.untilDecided) {
                finished.sequential = runUntilDecided(baselineRunner, candidateRunner, baseline, candidate, paired, progress);
                // Narrowed to the fights that were run, so that finish does not compare places in
                // the samples that were never filled.
                finished.range = {0, finished.sequential->fights};
            } else {
                // The baseline runs once, and its samples serve every value of a sweep.
                if (k == 1) runBatch(baselineRunner, baseline, range, progress);
                runBatch(candidateRunner, candidate, range, progress);
            }
            if (collecting_ && options_.compare.sweep) {
                finished.rows.push_back({options_.compare.sweep->values[k - 1],
                                         compare(baseline.samples, candidate.samples, range.size(), paired)});
            }
        }
        progress.bar.finish();
        // The other ranks hold no results to judge, so they end with 0 whatever was found.
        if (!collecting_) return 0;
        finished.baseline = &baseline.side.header;
        finished.candidate = &sides.back().side.header;
        finished.baselineSamples = &baseline.samples;
        finished.candidateSamples = &sides.back().samples;
        const bool changed = finish(finished, charts, options_.compare.reportPath, out);
        return options_.compare.failOnChange && changed ? exitChanged : 0;
    }

    // Batches of both sides until the primary measure is decided or --max-fights is reached.
    SequentialOutcome runUntilDecided(const SideRunner& baselineRunner, const SideRunner& candidateRunner,
                                      SideRun& baseline, SideRun& candidate, bool paired, Progress& progress) {
        const CompareOptions& c = options_.compare;
        Decision decision;
        // The effect is still relative here; the first look replaces it with an absolute one.
        decision.outcome = {primaryMeasures().at(c.primary), c.effect, 0, stats::Verdict::UNDECIDED, 0, c.maxFights, {}};
        int fights = 0;
        bool goOn = true;
        while (goOn) {
            // With batches of 50 and a limit of 120 these are 0 to 50, 50 to 100 and 100 to 120.
            // Both sides finish a batch before the look, so equal numbers are compared.
            const FightRange batch{fights, std::min(fights + c.batch, c.maxFights)};
            runBatch(baselineRunner, baseline, batch, progress);
            runBatch(candidateRunner, candidate, batch, progress);
            fights = batch.end;
            if (collecting_) {
                // The look comes first in the condition, so the last batch is judged too, although
                // the limit would end the loop anyway.
                goOn = look(decision, baseline.samples, candidate.samples, fights, paired) && fights < c.maxFights;
            }
            // Ranks other than 0 come here with goOn still true, so what they agree on is rank 0's
            // answer. Without it they would wait for a batch that is not handed out.
            if (job_ != nullptr) goOn = job_->agree(goOn);
        }
        decision.outcome.fights = fights;
        return decision.outcome;
    }

    // True while undecided. The effect is fixed at the first look, from the baseline's value.
    bool look(Decision& decision, const SideSamples& baseline, const SideSamples& candidate, int fights, bool paired) const {
        const auto d = compareMeasure(baseline, candidate, decision.outcome.measure, fights, paired);
        if (!d) throw std::runtime_error(fmt::format("--primary {}: not measured in these fights", options_.compare.primary));
        if (!decision.test) {
            // With an effect of 0.05 and a baseline value of 20 the test looks for a difference of
            // 1. It stays at that in later looks, even as the baseline's value shifts.
            decision.outcome.effect = options_.compare.effect * std::abs(d->baseline);
            // Written as a negation so that a value that is not a number is refused along with 0.
            if (!(decision.outcome.effect > 0)) {
                throw std::runtime_error(fmt::format("--primary {}: the baseline's first {} fights show none, so a change "
                                                     "relative to it means nothing",
                                                     options_.compare.primary, fights));
            }
            decision.test.emplace(stats::SequentialDesign{decision.outcome.effect, 0.05, 0.05});
        }
        decision.outcome.last = *d;
        decision.outcome.verdict = decision.test->look(d->estimate, d->standardError);
        return decision.outcome.verdict == stats::Verdict::UNDECIDED;
    }

    // A reference, so the options must outlive this object.
    const Options& options_;
    // Null when there is no MPI job.
    MpiJob* job_;
    bool collecting_;
    std::ostringstream sink_;  // the other ranks' messages, said by rank 0 alone
};

// One side's records files of a merged comparison: checked as a plain merge checks a run's.
struct MergedSide {
    std::vector<std::string> paths;
    std::vector<RecordsHeader> headers;
};

// First checks that the headers belong to one run and no shard comes twice, then reads the
// records, and last asks whether every fight is there. No record is taken in before all the
// headers have passed.
void mergeSide(const MergedSide& files, SideRun& run) {
    std::map<int, std::string> fileOfShard;
    for (std::size_t i = 0; i < files.paths.size(); ++i) {
        const std::string& path = files.paths[i];
        if (const auto differs = disagreement(files.headers.front(), files.headers[i]); !differs.empty()) {
            throw std::runtime_error(fmt::format("{}: records of another run than {}: {}", path, files.paths.front(), differs));
        }
        // When the shard is there already, emplace leaves the map as it was and known points at
        // the earlier file, which the message names.
        const auto [known, added] = fileOfShard.emplace(files.headers[i].shard.index, path);
        if (!added) {
            throw std::runtime_error(fmt::format("{}: shard {}/{} again, already in {}", path, files.headers[i].shard.index,
                                                 files.headers[i].shard.count, known->second));
        }
    }
    const RecordsHeader& first = files.headers.front();
    for (const auto& [shard, path] : fileOfShard) {
        // The fights this shard should hold, worked out from the header rather than from the
        // records, so a stray fight is found.
        const FightRange range = shardRange(first.fights, {shard, first.shard.count});
        readRecords(path, [](const RecordsHeader&) {}, [&](const FightRecord& record, const std::string&) {
            if (!range.contains(record.index)) {
                throw std::runtime_error(fmt::format("fight {} is not of shard {}/{} (fights {})", record.index, shard,
                                                     first.shard.count, fightList({range})));
            }
            take(run, record);
        });
    }
    if (!run.ledger.complete()) {
        // Gaps are given as fights, but what can be run again is a shard, so each missing fight is
        // turned into its shard; the set names each once, in order.
        std::set<int> shards;
        for (const FightRange& gap : run.ledger.missing()) {
            for (int index = gap.begin; index < gap.end; ++index) shards.insert(shardOf(first.fights, first.shard.count, index));
        }
        std::vector<std::string> names;
        for (const int shard : shards) names.push_back(fmt::format("{}/{}", shard, first.shard.count));
        throw std::runtime_error(fmt::format("the {}'s records lack fights {} (shard {}): run the comparison with "
                                             "--shard K/N --resume FILE for each",
                                             run.side.name, fightList(run.ledger.missing()), fmt::join(names, ", ")));
    }
}

}  // namespace

int compareCommand(const Options& options, MpiJob* job, std::ostream& out, std::ostream& err) {
    // A side's process that died must not take this one with it when it is sent a batch.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    // The sides' processes inherit the ignored signal, so for them too a reader that has gone
    // shows as a failed write. They have ended by the time run returns, and the former handling
    // can come back.
    const int status = ComparisonRun(options, job).run(out, err);
    std::signal(SIGPIPE, previous);
    return status;
}

// Sorts the files by the side named in their headers, so their order on the command line does not
// matter, then goes the way of a live run from compare on. headers[i] must be that of paths[i].
int mergeComparison(const std::vector<std::string>& paths, const std::vector<RecordsHeader>& headers,
                    std::ostream& out, std::ostream& err) {
    try {
        std::map<std::string, MergedSide> bySide;
        // Keeps the last file's tag after the loop; the primary measure and the sweep are read
        // from it.
        nlohmann::json tag;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (headers[i].comparison.empty()) throw std::runtime_error(paths[i] + ": records of a plain run, not of a comparison");
            tag = nlohmann::json::parse(headers[i].comparison);
            auto& side = bySide[tag.at("side").get<std::string>()];
            side.paths.push_back(paths[i]);
            side.headers.push_back(headers[i]);
        }
        Finished finished;
        finished.primary = tag.value("primary", "");
        if (tag.contains("sweep")) {
            finished.sweep = Sweep{tag.at("sweep").get<std::string>(), tag.at("values").get<std::vector<std::string>>(), {}};
        }
        // Baseline first, then the candidates in the order of the values: sides[k] is matched with
        // values[k - 1] below.
        std::vector<std::string> names{"baseline"};
        const std::size_t values = finished.sweep ? finished.sweep->values.size() : 0;
        if (!finished.sweep) names.emplace_back("candidate");
        for (std::size_t k = 1; k <= values; ++k) names.push_back(fmt::format("candidate-{}", k));
        std::vector<SideRun> sides;
        sides.reserve(names.size());
        for (const auto& name : names) {
            const auto found = bySide.find(name);
            if (found == bySide.end()) throw std::runtime_error(fmt::format("no records of the comparison's {}", name));
            const RecordsHeader& header = found->second.headers.front();
            const FightRange range{0, header.fights};
            // The range starts at 0 and covers the whole run, so a fight's place in the samples is
            // its index. The options stay empty, as no fight is run.
            sides.push_back({Side{name, {}, header}, FightLedger(range), SideSamples(range.size()), {}});
            mergeSide(found->second, sides.back());
        }
        // A reference into sides, which must not grow from here on.
        const RecordsHeader& baseline = sides.front().side.header;
        finished.range = {0, baseline.fights};
        finished.paired = baseline.seed == sides[1].side.header.seed;
        for (std::size_t k = 1; k < sides.size() && finished.sweep; ++k) {
            finished.rows.push_back({finished.sweep->values[k - 1],
                                     compare(sides.front().samples, sides[k].samples, baseline.fights, finished.paired)});
        }
        finished.baseline = &baseline;
        finished.candidate = &sides.back().side.header;
        finished.baselineSamples = &sides.front().samples;
        finished.candidateSamples = &sides.back().samples;
        // No page is written and the answer whether a measure changed is dropped: a merge that
        // works returns 0 either way.
        finish(finished, std::nullopt, {}, out);
    } catch (const std::exception& error) {
        err << "kelvaro-arena: " << error.what() << "\n";
        return exitFailure;
    }
    return 0;
}

}  // namespace arena
