#include "arena/arena_tool.h"

#include <cstdio>
#include <exception>

#include <spdlog/spdlog.h>

#include "arena/csv.h"
#include "arena/fight.h"
#include "arena/histogram.h"
#include "arena/progress.h"
#include "arena/replay_writer.h"
#include "sim/saved_world.h"

namespace arena {

namespace {

// The overrides under the report's first line; without any, the report is as it always was.
std::string withOverrides(std::string report, const std::vector<overrides::Override>& list) {
    if (list.empty()) return report;
    std::string lines = "Content overrides\n";
    for (const auto& o : list) lines += "  --set " + o.text() + "\n";
    report.insert(report.find('\n') + 1, lines);
    return report;
}

}  // namespace

RunResult runFights(const Options& options, const ProgressFunction& progress) {
    const overrides::Scope scope(options.overrides);
    // The game logs every exchange at debug level; a batch of fights wants none of it.
    spdlog::set_level(spdlog::level::off);
    std::optional<WorldSize> requested;
    if (options.worldWidth && options.worldHeight) requested = WorldSize{*options.worldWidth, *options.worldHeight};
    const WorldSize world = prepareSimulation(options.assetsDirectory, requested);
    const FightSettings settings{options.seed, options.skillA, options.skillB, options.timeLimitSeconds};
    const int workers = options.workers > 0 ? options.workers : coreCount();

    RunResult result;
    result.description = {options.fights, options.seed,      options.skillA,
                          options.skillB, world.width,       world.height,
                          options.timeLimitSeconds, framesPerSecond, options.assetsDirectory};
    const bool saving = !options.savedFights.empty() || !options.savedFightsDirectory.empty();
    const sim::Replay replay = saving ? replayTemplate(options, world) : sim::Replay{};
    const sim::SavedWorld prepared;
    result.records = runInWorkers(
        options.fights, workers,
        [&](int index) {
            prepared.restore();
            if (const auto path = replayPathFor(options, index)) return runAndSaveFight(settings, index, replay, *path);
            return runFight(settings, index);
        },
        progress);
    return result;
}

int runArenaTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Options options;
    try {
        options = parseOptions(arguments);
    } catch (const UsageError& error) {
        err << "kelvaro-arena: " << error.what() << "\n\n" << usageText();
        return exitUsage;
    }
    if (options.help) {
        out << usageText();
        return 0;
    }
    {
        const overrides::Scope scope(options.overrides);
        if (const auto faults = overrides::problems(options.assetsDirectory); !faults.empty()) {
            for (const auto& fault : faults) err << "kelvaro-arena: " << fault << "\n";
            return exitUsage;
        }
    }
    try {
        ProgressBar bar(options.fights, stderr, progressWanted(options.quiet));
        const RunResult run = runFights(options, [&bar](int done) { bar.update(done); });
        bar.finish();
        out << withOverrides(formatReport(run.description, summarize(run.records, frameSeconds)), options.overrides);
        if (!options.csvPath.empty()) writeCsvFile(options.csvPath, run.records, frameSeconds);
        if (!options.histogramPath.empty()) writeHistogramPng(options.histogramPath, run.records, frameSeconds);
    } catch (const std::exception& error) {
        err << "kelvaro-arena: " << error.what() << "\n";
        return exitFailure;
    }
    return 0;
}

}  // namespace arena
