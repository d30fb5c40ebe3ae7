#include "arena/commands/explain_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "arena/commands/compare_sides.h"
#include "arena/commands/fight_commands.h"
#include "arena/commands/moved_fights.h"
#include "arena/report/output_file.h"
#include "arena/report/progress.h"

namespace arena {
namespace {

std::string sideLine(const char* name, const RunConfiguration& run) {
    std::string text = fmt::format("  {:<10} content {}, skill A {}, skill B {}\n", name, run.assetsDirectory, run.skillA,
                                   run.skillB);
    for (const auto& setting : run.overrides) text += "             --set " + setting.text() + "\n";
    return text;
}

class Explaining final : public Verb {
public:
    Explaining(const Options& options, Job& job, std::ostream& out)
        : options_{options}, job_{job}, out_{out}, loaded_{loadSides(options)} {}

    std::vector<std::string> refusals() override { return overrideFaultsOf(loaded_); }

    void prepare() override {
        const auto& fight = options_.explain.fight;
        range_ = fight ? FightRange{*fight, *fight + 1} : FightRange{0, options_.run.fights};
        sides_ = describeSides(options_, std::move(loaded_), range_);
        if (!options_.explain.saveDirectory.empty()) checkWritableDirectory("--save", options_.explain.saveDirectory);
    }

    int work() override {
        const Measure& measure = rankingMeasure(options_.compare.primary);
        std::vector<int> indexes;
        out_ << heading() << chooseFights(measure, indexes) << "\n";
        for (const ExplainedFight& fight : traceBothSides(baseline(), candidate(), indexes)) {
            ExplanationLayout layout{&measure, options_.explain.narrationRows, watchLines(fight)};
            out_ << "\n" << formatExplanation(fight, layout);
        }
        return 0;
    }

private:
    SideRun& baseline() { return sides_.front(); }
    SideRun& candidate() { return sides_.back(); }

    // The fight given, or the --top K the change moved most: their indexes, and the line that says which.
    std::string chooseFights(const Measure& measure, std::vector<int>& indexes) {
        if (options_.explain.fight) {
            indexes.push_back(*options_.explain.fight);
            return fmt::format("Fight {}, run on both sides with its random draws traced:", *options_.explain.fight);
        }
        runBothSides();
        for (const MovedFight& moved :
             mostMoved(baseline().samples, candidate().samples, measure, range_, options_.compare.top)) {
            indexes.push_back(moved.index);
        }
        const auto among = fmt::format("{}-{}", range_.begin, range_.end - 1);
        if (indexes.empty()) return fmt::format("The change moved none of fights {} on {}.", among, measure.label);
        return fmt::format("Of fights {}, the {} the change moved most on {}, each run again on both sides with its "
                           "random draws traced:",
                           among, indexes.size() == 1 ? std::string("one") : fmt::format("{}", indexes.size()),
                           measure.label);
    }

    // Every fight of the range on both sides, to find those the change moved most.
    void runBothSides() {
        ProgressBar bar(range_.size() * 2, stderr, progressWanted(options_.quiet));
        int done = 0;
        for (SideRun* side : {&baseline(), &candidate()}) {
            job_.evaluate(side->name, *side->loaded)->run(range_, side->ledger, [&](const FightRecord& record, const std::string&) {
                addSample(*side, record);
                bar.update(++done);
            });
        }
        bar.finish();
    }

    std::string heading() {
        const RunConfiguration& run = baseline().run;
        return fmt::format("Kelvaro arena explain: seed {}, world {}x{}, time limit {} s, step 1/{} s\n", run.seed,
                           run.world.width, run.world.height, run.timeLimitSeconds, run.stepsPerSecond) +
               sideLine("baseline", baseline().run) + sideLine("candidate", candidate().run);
    }

    // The commands that save both sides of the fight and play them side by side; with --save,
    // both are saved already, with where they parted.
    std::vector<std::string> watchLines(const ExplainedFight& fight) {
        const FightSides given{baseline().run, candidate().run, options_.compare.primary};
        const std::string a = fmt::format("fight-{}-baseline.json", fight.index);
        const std::string b = fmt::format("fight-{}-candidate.json", fight.index);
        if (options_.explain.saveDirectory.empty()) return watchCommands(given, fight.index, a, b);
        const std::filesystem::path folder(options_.explain.saveDirectory);
        const auto parting = replayParting(fight.parting);
        save(baseline().run, fight.index, fight.baseline, parting, (folder / a).string());
        save(candidate().run, fight.index, fight.candidate, parting, (folder / b).string());
        return {fmt::format("kelvaro --replay {} --beside {}", shellWord((folder / a).string()),
                            shellWord((folder / b).string()))};
    }

    static void save(const RunConfiguration& run, int index, const TracedFight& fight,
                     const std::optional<sim::ReplayParting>& parting, const std::string& path) {
        sim::Replay replay = replayOf(run, index);
        replay.parting = parting;
        replay.lines = fight.narration;
        sim::writeReplay(path, replay);
    }

    const Options& options_;
    Job& job_;
    std::ostream& out_;
    std::vector<LoadedRun> loaded_;
    FightRange range_;
    std::vector<SideRun> sides_;
};

}  // namespace

int explainCommand(const Options& options, Job& job, std::ostream& out, std::ostream& err) {
    Explaining explaining(options, job, out);
    return job.run(explaining, err);
}

}  // namespace arena
