#include "arena/commands/compare_command.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "arena/commands/compare_output.h"
#include "arena/commands/compare_sides.h"
#include "arena/commands/moved_fights.h"
#include "arena/report/output_file.h"
#include "arena/report/progress.h"
#include "arena/report/sequential_decision.h"

namespace arena {
namespace {

class ComparisonRun final : public Verb {
public:
    ComparisonRun(const Options& options, Job& job, std::ostream& out, std::ostream& err)
        : options_{options}, job_{job}, out_{out}, err_{err}, loaded_{loadSides(options)} {
        if (!options.recordsPath.empty()) job.keepsRecords(options.recordsPath + ".*", options.recordsPath);
    }

    std::vector<std::string> refusals() override { return overrideFaultsOf(loaded_); }

    void prepare() override {
        range_ = options_.compare.untilDecided ? FightRange{0, options_.run.fights} : options_.run.range();
        if (range_.size() == 0) {
            throw std::runtime_error(fmt::format("--shard {}/{}: a run of {} fights has no fights for it",
                                                 options_.run.shard.index, options_.run.shard.count, options_.run.fights));
        }
        sides_ = describeSides(options_, std::move(loaded_), range_);
        if (!options_.compare.reportPath.empty()) {
            checkWritable("--report", options_.compare.reportPath);
            charts_ = loadChartScripts();
        }
        if (!options_.recordsPath.empty()) openSideRecords(sides_, options_, err_);
    }

    // Each candidate against the baseline in turn; the baseline's fights run once.
    int work() override {
        SideRun& baseline = sides_.front();
        const auto baselineFights = job_.evaluate(baseline.name, *baseline.loaded);
        FinishedComparison finished;
        finished.range = range_;
        finished.paired = baseline.run.seed == sides_[1].run.seed;
        finished.primary = options_.compare.primary;
        finished.sweep = options_.compare.sweep;
        int already = 0;
        for (const SideRun& side : sides_) already += side.ledger.receivedCount();
        progress_.emplace(range_.size() * static_cast<int>(sides_.size()), already, progressWanted(options_.quiet));
        for (std::size_t k = 1; k < sides_.size(); ++k) {
            SideRun& candidate = sides_[k];
            const auto candidateFights = job_.evaluate(candidate.name, *candidate.loaded);
            if (options_.compare.untilDecided) {
                finished.sequential = runUntilDecided(*baselineFights, *candidateFights, baseline, candidate,
                                                      finished.paired);
                finished.range = {0, finished.sequential->fights};
            } else {
                if (k == 1) runBatch(*baselineFights, baseline, range_);
                runBatch(*candidateFights, candidate, range_);
            }
            if (options_.compare.sweep) {
                finished.rows.push_back({options_.compare.sweep->values[k - 1],
                                         compare(baseline.samples, candidate.samples, range_.size(), finished.paired,
                                                 designOf(finished.primary))});
            }
        }
        progress_->bar.finish();
        return report(finished);
    }

private:
    int report(FinishedComparison& finished) {
        finished.baseline = &sides_.front().run;
        finished.candidate = &sides_.back().run;
        finished.baselineSamples = &sides_.front().samples;
        finished.candidateSamples = &sides_.back().samples;
        // Sides of other seeds are other fights: none of them parted from its pair.
        if (options_.compare.top > 0 && finished.paired) {
            finished.mostMoved = nameMostMoved(sides_.front(), sides_.back(), options_.compare.primary, finished.range,
                                               options_.compare.top);
        }
        const bool changed = printComparison(finished, charts_, options_.compare.reportPath, out_);
        return options_.compare.failOnChange && changed ? exitChanged : 0;
    }

    // Needs progress_ to be set, which compareSides does before its loop. The callback handles one
    // returned record at a time: sample first, then the records file if there is one, then the
    // bar.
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
            goOn = decision.look(baseline.samples, candidate.samples, fights, paired) && fights < c.maxFights;
        }
        SequentialOutcome outcome = decision.outcome();
        outcome.fights = fights;
        return outcome;
    }

    // Kept in an optional because the total is known only once the sides exist.
    struct Progress {
        Progress(int total, int already, bool shown) : bar(total, stderr, shown), done{already} {}
        ProgressBar bar;
        int done;
    };

    const Options& options_;
    Job& job_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<LoadedRun> loaded_;
    FightRange range_;
    std::vector<SideRun> sides_;
    std::optional<ChartScripts> charts_;
    std::optional<Progress> progress_;
};

}  // namespace

int compareCommand(const Options& options, Job& job, std::ostream& out, std::ostream& err) {
    ComparisonRun comparison(options, job, out, err);
    return job.run(comparison, err);
}

}  // namespace arena
