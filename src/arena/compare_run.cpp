#include "arena/compare_run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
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

constexpr const char* readyLine = "ready";
constexpr const char* doneLine = "done";
constexpr const char* errorPrefix = "error ";

bool writeLine(int fd, const std::string& text) {
    const std::string line = text + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Runs the fights of a batch of one side, each record to the sink as it comes.
using SideRunner = std::function<void(FightRange batch, const RecordSink& sink)>;

// A side's process: loads its content once, then runs each batch it is sent in workers forked
// from that prepared state and sends the records back, then "done".
[[noreturn]] void hostMain(int in, int out, const Options& side, const RecordsHeader& header) {
    std::FILE* input = fdopen(in, "r");
    try {
        const overrides::Scope scope(side.overrides);
        const FightFunction fight = prepareFights(side, header);
        if (!writeLine(out, readyLine)) _exit(3);
        char* line = nullptr;
        std::size_t capacity = 0;
        while (getline(&line, &capacity, input) > 0) {
            FightRange batch;
            if (std::sscanf(line, "%d %d", &batch.begin, &batch.end) != 2) _exit(3);
            FightLedger ledger(batch);
            runInWorkers(ledger, side.workers > 0 ? side.workers : coreCount(), fight,
                         [out](const FightRecord&, const std::string& record) {
                             if (!writeLine(out, record)) _exit(3);
                         });
            if (!writeLine(out, doneLine)) _exit(3);
        }
        _exit(0);
    } catch (const std::exception& error) {
        writeLine(out, errorPrefix + std::string(error.what()));
        _exit(1);
    }
}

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
            close(toHost[1]);
            close(fromHost[0]);
            hostMain(toHost[0], fromHost[1], side, header);
        }
        close(toHost[0]);
        close(fromHost[1]);
        to_ = toHost[1];
        from_ = fdopen(fromHost[0], "r");
        try {
            if (nextLine() != readyLine) throw std::runtime_error(name_ + ": its process said something unexpected");
        } catch (...) {
            release();
            throw;
        }
    }
    ~SideHost() { release(); }
    SideHost(const SideHost&) = delete;
    SideHost& operator=(const SideHost&) = delete;

    void run(FightRange batch, const RecordSink& sink) {
        if (!writeLine(to_, fmt::format("{} {}", batch.begin, batch.end))) nextLine();
        for (std::string line = nextLine(); line != doneLine; line = nextLine()) {
            sink(parseRecord(line), line);
        }
    }

private:
    // Closing its input ends the side's process.
    void release() {
        close(to_);
        std::fclose(from_);
        std::free(line_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

    // Throws with the side's own error, or how its process ended.
    std::string nextLine() {
        const ssize_t n = getline(&line_, &capacity_, from_);
        if (n <= 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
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

    std::string name_;
    pid_t pid_ = -1;
    int to_ = -1;
    std::FILE* from_ = nullptr;
    char* line_ = nullptr;
    std::size_t capacity_ = 0;
};

struct Side {
    std::string name;
    Options options;
    RecordsHeader header;
};

Options baselineOf(const Options& options) {
    Options side = options;
    side.overrides.clear();
    return side;
}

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
    return job == nullptr ? std::make_unique<SideHost>(side.name, side.options, side.header) : nullptr;
}

SideRunner runnerFor(const Side& side, const MpiJob* job, SideHost* host) {
    if (host != nullptr) return [host](FightRange batch, const RecordSink& sink) { host->run(batch, sink); };
    return [job, side](FightRange batch, const RecordSink& sink) {
        const overrides::Scope scope(side.options.overrides);
        const FightFunction fight = prepareFights(side.options, side.header);
        FightLedger ledger(batch);
        runOnRanks(*job, ledger, fight, sink, {});
    };
}

struct Progress {
    ProgressBar bar;
    int done = 0;
};

void runBatch(const SideRunner& runner, FightRange batch, SideSamples& samples, Progress& progress) {
    runner(batch, [&](const FightRecord& record, const std::string&) {
        samples.add(record, record.index);
        progress.bar.update(++progress.done);
    });
}

SideDescription describeSideText(const Side& side) {
    return {side.options.assetsDirectory, side.options.seed, side.options.skillA, side.options.skillB,
            side.header.overrides};
}

ComparisonHeading headingOf(const Side& baseline, const Side& candidate) {
    return {describeSideText(baseline), describeSideText(candidate), baseline.header.worldWidth,
            baseline.header.worldHeight,   baseline.header.timeLimitSeconds, baseline.header.stepsPerSecond};
}

std::vector<std::string> primaryOf(const Options& options) {
    if (!options.compare.primary.empty()) return {primaryMeasures().at(options.compare.primary)};
    return {primaryMeasures().at("duration"), primaryMeasures().at("wins-a")};
}

// The outcome shares of one side, with their intervals.
void addShares(ComparisonPage& page, const std::string& sideName, const SideSamples& samples, int fights) {
    for (const auto& [label, measure] : {std::pair{"side A wins", "side A wins (share)"},
                                         std::pair{"side B wins", "side B wins (share)"}, std::pair{"draws", "draws (share)"}}) {
        const auto values = samples.values(measure, fights);
        const auto yes = std::count_if(values.begin(), values.end(), [](double v) { return v != 0; });
        const stats::Interval i = stats::proportionInterval({yes, fights});
        page.shares.push_back({label, sideName, i.estimate, i.low, i.high});
    }
}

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

void addSweep(ComparisonPage& page, const Sweep& sweep, const std::string& measure, const std::vector<SweepRow>& rows) {
    page.sweepParameter = sweep.parameter;
    page.sweepMeasure = measure + ", candidate minus baseline";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& value = sweep.settings[i].value;
        const MeasureComparison* m = rows[i].comparison.find(measure);
        if (!value.is_number() || m == nullptr) continue;  // a curve only over numbers
        page.sweep.push_back({value.get<double>(), m->difference.estimate, m->difference.low, m->difference.high});
    }
}

// The fights a side runs and the decision, when one is asked for, after each batch.
struct Decision {
    std::optional<stats::SequentialTest> test;
    SequentialOutcome outcome;
};

class ComparisonRun {
public:
    ComparisonRun(const Options& options, MpiJob* job)
        : options_{options}, job_{job}, collecting_{job == nullptr || job->rank() == 0} {}

    int run(std::ostream& out, std::ostream& err) {
        std::vector<Side> candidates;
        const Options baselineOptions = baselineOf(options_);
        std::vector<Options> candidateOptions;
        if (options_.compare.sweep) {
            for (const auto& setting : options_.compare.sweep->settings) candidateOptions.push_back(candidateOf(options_, setting));
        } else {
            candidateOptions.push_back(candidateOf(options_, std::nullopt));
        }
        bool faulty = overridesFaulty(baselineOptions, collecting_ ? err : sink_);
        for (const auto& side : candidateOptions) faulty = overridesFaulty(side, collecting_ ? err : sink_) || faulty;
        if (faulty) return exitUsage;

        std::string failure;
        std::optional<ChartScripts> charts;
        std::optional<Side> baseline;
        try {
            baseline = describeSide("baseline", baselineOptions);
            for (const auto& side : candidateOptions) candidates.push_back(describeSide("candidate", side));
            if (collecting_ && !options_.compare.reportPath.empty()) {
                checkWritable("--report", options_.compare.reportPath);
                charts = loadChartScripts();
            }
        } catch (const std::exception& error) {
            failure = error.what();
        }
        const bool ready = job_ != nullptr ? job_->agree(failure.empty()) : failure.empty();
        if (!ready) {
            if (collecting_ && !failure.empty()) err << "kelvaro-arena: " << failure << "\n";
            return exitFailure;
        }
        try {
            return compareSides(*baseline, candidates, charts, out);
        } catch (const std::exception& error) {
            if (job_ != nullptr) job_->fail();
            err << "kelvaro-arena: " << error.what() << "\n";
            return exitFailure;
        }
    }

private:
    int compareSides(const Side& baseline, const std::vector<Side>& candidates, const std::optional<ChartScripts>& charts,
                     std::ostream& out) {
        const std::unique_ptr<SideHost> baselineHost = hostFor(baseline, job_);
        const SideRunner baselineRunner = runnerFor(baseline, job_, baselineHost.get());
        const bool paired = baseline.options.seed == candidates.front().options.seed;
        const int fights = options_.fights;
        Progress progress{ProgressBar(fights * static_cast<int>(1 + candidates.size()), stderr,
                                      collecting_ && progressWanted(options_.quiet))};
        SideSamples baselineSamples(fights);
        std::vector<SweepRow> rows;
        std::optional<Decision> decision;
        SideSamples candidateSamples(fights);
        int ran = 0;
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            const std::unique_ptr<SideHost> host = hostFor(candidates[k], job_);
            const SideRunner candidateRunner = runnerFor(candidates[k], job_, host.get());
            candidateSamples = SideSamples(fights);
            if (options_.compare.untilDecided) {
                decision.emplace();
                ran = runUntilDecided(baselineRunner, candidateRunner, baselineSamples, candidateSamples, paired, progress,
                                      *decision);
            } else {
                if (k == 0) runBatch(baselineRunner, {0, fights}, baselineSamples, progress);
                runBatch(candidateRunner, {0, fights}, candidateSamples, progress);
                ran = fights;
            }
            if (collecting_ && options_.compare.sweep) {
                rows.push_back({options_.compare.sweep->values[k], compare(baselineSamples, candidateSamples, ran, paired)});
            }
        }
        progress.bar.finish();
        if (!collecting_) return 0;
        const ComparisonHeading heading = headingOf(baseline, candidates.back());
        const Comparison comparison = compare(baselineSamples, candidateSamples, ran, paired);
        if (decision) out << formatSequential(decision->outcome);
        if (options_.compare.sweep) {
            out << formatSweep(options_.compare.sweep->parameter, primaryOf(options_), rows);
            out << "At the last value, " << options_.compare.sweep->values.back() << ":\n";
        }
        out << formatComparison(heading, comparison);
        if (charts) {
            ComparisonPage page = pageOf(heading, comparison, baselineSamples, candidateSamples);
            if (options_.compare.sweep) addSweep(page, *options_.compare.sweep, primaryOf(options_).front(), rows);
            writeComparisonPage(options_.compare.reportPath, page, *charts);
        }
        const bool changed = comparison.changedCount() > 0 ||
                             std::any_of(rows.begin(), rows.end(), [](const SweepRow& r) { return r.comparison.changedCount() > 0; });
        return options_.compare.failOnChange && changed ? exitChanged : 0;
    }

    // Batches of both sides until the primary measure is decided or --max-fights is reached.
    int runUntilDecided(const SideRunner& baseline, const SideRunner& candidate, SideSamples& baselineSamples,
                        SideSamples& candidateSamples, bool paired, Progress& progress, Decision& decision) {
        const CompareOptions& c = options_.compare;
        const std::string measure = primaryMeasures().at(c.primary);
        decision.outcome = {measure, c.effect, 0, stats::Verdict::UNDECIDED, 0, c.maxFights, {}};
        int fights = 0;
        bool goOn = true;
        while (goOn) {
            const FightRange batch{fights, std::min(fights + c.batch, c.maxFights)};
            runBatch(baseline, batch, baselineSamples, progress);
            runBatch(candidate, batch, candidateSamples, progress);
            fights = batch.end;
            if (collecting_) goOn = look(decision, baselineSamples, candidateSamples, fights, paired) && fights < c.maxFights;
            if (job_ != nullptr) goOn = job_->agree(goOn);
        }
        decision.outcome.fights = fights;
        return fights;
    }

    // True while undecided. The effect is fixed at the first look, from the baseline's value.
    bool look(Decision& decision, const SideSamples& baseline, const SideSamples& candidate, int fights, bool paired) const {
        const auto d = compareMeasure(baseline, candidate, decision.outcome.measure, fights, paired);
        if (!d) throw std::runtime_error(fmt::format("--primary {}: not measured in these fights", options_.compare.primary));
        if (!decision.test) {
            decision.outcome.effect = options_.compare.effect * std::abs(d->baseline);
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

    const Options& options_;
    MpiJob* job_;
    bool collecting_;
    std::ostringstream sink_;  // the other ranks' messages, said by rank 0 alone
};

}  // namespace

int compareCommand(const Options& options, MpiJob* job, std::ostream& out, std::ostream& err) {
    // A side's process that died must not take this one with it when it is sent a batch.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const int status = ComparisonRun(options, job).run(out, err);
    std::signal(SIGPIPE, previous);
    return status;
}

}  // namespace arena
