#include "arena/commands/compare_command.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "arena/commands/arena_tool.h"
#include "arena/commands/compare_output.h"
#include "arena/commands/compare_sides.h"
#include "arena/evaluation/evaluation.h"
#include "arena/report/output_file.h"
#include "arena/report/progress.h"
#include "arena/report/sequential_decision.h"

namespace arena {
namespace {

class ComparisonRun {
public:
    ComparisonRun(const Options& options, MpiJob* job)
        : options_{options}, job_{job}, transport_{job, options.workers, {}} {}

    int run(std::ostream& out, std::ostream& err) {
        std::vector<LoadedRun> loaded = loadSides(options_);
        if (overridesFaulty(loaded, transport_.collecting() ? err : sink_)) return exitUsage;

        const FightRange range = options_.compare.untilDecided ? FightRange{0, options_.run.fights}
                                                               : shardRange(options_.run.fights, options_.run.shard);
        std::vector<SideRun> sides;
        std::optional<ChartScripts> charts;
        std::string failure;
        try {
            if (range.size() == 0) {
                throw std::runtime_error(fmt::format("--shard {}/{}: a run of {} fights has no fights for it",
                                                     options_.run.shard.index, options_.run.shard.count,
                                                     options_.run.fights));
            }
            sides = describeSides(options_, std::move(loaded), range);
            if (transport_.collecting() && !options_.compare.reportPath.empty()) {
                checkWritable("--report", options_.compare.reportPath);
                charts = loadChartScripts();
            }
            if (transport_.collecting() && !options_.recordsPath.empty()) openSideRecords(sides, options_, err);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        const bool ready = job_ != nullptr ? job_->agree(failure.empty()) : failure.empty();
        if (!ready) {
            if (transport_.collecting() && !failure.empty()) err << "kelvaro-arena: " << failure << "\n";
            return exitFailure;
        }
        try {
            return compareSides(sides, range, charts, out);
        } catch (const std::exception& error) {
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
    // Each candidate against the baseline in turn; the baseline's fights run once.
    int compareSides(std::vector<SideRun>& sides, FightRange range, const std::optional<ChartScripts>& charts,
                     std::ostream& out) {
        SideRun& baseline = sides.front();
        const auto baselineFights = evaluationOf(baseline);
        FinishedComparison finished;
        finished.range = range;
        finished.paired = baseline.run.seed == sides[1].run.seed;
        finished.primary = options_.compare.primary;
        finished.sweep = options_.compare.sweep;
        int already = 0;
        for (const SideRun& side : sides) already += side.ledger.receivedCount();
        progress_.emplace(range.size() * static_cast<int>(sides.size()), already,
                          transport_.collecting() && progressWanted(options_.quiet));
        for (std::size_t k = 1; k < sides.size(); ++k) {
            SideRun& candidate = sides[k];
            const auto candidateFights = evaluationOf(candidate);
            if (options_.compare.untilDecided) {
                finished.sequential = runUntilDecided(*baselineFights, *candidateFights, baseline, candidate,
                                                      finished.paired);
                finished.range = {0, finished.sequential->fights};
            } else {
                if (k == 1) runBatch(*baselineFights, baseline, range);
                runBatch(*candidateFights, candidate, range);
            }
            if (transport_.collecting() && options_.compare.sweep) {
                finished.rows.push_back({options_.compare.sweep->values[k - 1],
                                         compare(baseline.samples, candidate.samples, range.size(), finished.paired,
                                                 designOf(finished.primary))});
            }
        }
        progress_->bar.finish();
        if (!transport_.collecting()) return 0;
        finished.baseline = &baseline.run;
        finished.candidate = &sides.back().run;
        finished.baselineSamples = &baseline.samples;
        finished.candidateSamples = &sides.back().samples;
        const bool changed = printComparison(finished, charts, options_.compare.reportPath, out);
        return options_.compare.failOnChange && changed ? exitChanged : 0;
    }

    std::unique_ptr<Evaluation> evaluationOf(const SideRun& side) const {
        return prepareEvaluation(side.name, *side.loaded, transport_);
    }

    void runBatch(Evaluation& fights, SideRun& side, FightRange batch) {
        fights.run(batch, side.ledger, [&](const FightRecord& record, const std::string& line) {
            addSample(side, record);
            if (side.records) side.records->append(line);
            progress_->bar.update(++progress_->done);
        });
    }

    // Batches of both sides until the primary measure is decided or --max-fights is reached.
    SequentialOutcome runUntilDecided(Evaluation& baselineFights, Evaluation& candidateFights, SideRun& baseline,
                                      SideRun& candidate, bool paired) {
        const CompareOptions& c = options_.compare;
        SequentialDecision decision(c.primary, c.effectText, c.effect, c.maxFights, c.batch);
        int fights = 0;
        bool goOn = true;
        while (goOn) {
            const FightRange batch{fights, std::min(fights + c.batch, c.maxFights)};
            runBatch(baselineFights, baseline, batch);
            runBatch(candidateFights, candidate, batch);
            fights = batch.end;
            if (transport_.collecting()) {
                goOn = decision.look(baseline.samples, candidate.samples, fights, paired) && fights < c.maxFights;
            }
            if (job_ != nullptr) goOn = job_->agree(goOn);
        }
        SequentialOutcome outcome = decision.outcome();
        outcome.fights = fights;
        return outcome;
    }

    struct Progress {
        Progress(int total, int already, bool shown) : bar(total, stderr, shown), done{already} {}
        ProgressBar bar;
        int done;
    };

    const Options& options_;
    MpiJob* job_;
    Transport transport_;
    std::optional<Progress> progress_;
    std::ostringstream sink_;  // the other ranks' messages, said by rank 0 alone
};

}  // namespace

int compareCommand(const Options& options, MpiJob* job, std::ostream& out, std::ostream& err) {
    return ComparisonRun(options, job).run(out, err);
}

}  // namespace arena
