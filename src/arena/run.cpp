/*
 * Turns the options of an arena run into its records header, readies a process to fight, carries
 * out the fights still due and describes the run for its report. describeRun settles the world
 * size, and prepareFights builds from the size in that header, so the header has to be made first.
 * The function that prepareFights returns goes to runDue, which passes it to MPI ranks or to
 * worker processes. Fights in one process share its simulation state, which is restored before
 * each of them.
 */
#include "arena/run.h"

#include <memory>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "arena/fight.h"
#include "arena/replay_writer.h"
#include "content/json_parse.h"
#include "content/overrides.h"
#include "content/world_settings.h"
#include "sim/replay.h"
#include "sim/saved_world.h"

namespace arena {
namespace {

// The game's own check (tiles, memory) on the world the run will build, before any tile is.
std::pair<int, int> checkedWorld(const Options& options) {
    const std::string configPath = options.assetsDirectory + "/config.json";
    nlohmann::json config = content_json::readFile(configPath);
    // Overrides go in before the --world sizes are written below, so --world wins over an override
    // of the same two keys.
    overrides::apply("config.json", config);
    // Both sides must be set for --world to count; with only one, the configuration's size stands.
    const bool given = options.worldWidth && options.worldHeight;
    const std::string option = given ? fmt::format("--world {}x{}", *options.worldWidth, *options.worldHeight) : "";
    // Without a "world_data" object nothing is written, and worldSettings judges the configuration
    // as it is.
    if (given && config.contains("world_data") && config.at("world_data").is_object()) {
        config["world_data"]["width"] = *options.worldWidth;
        config["world_data"]["height"] = *options.worldHeight;
    }
    init::WorldSettings world;
    try {
        world = init::worldSettings(config, init::availableMemoryBytes());
    } catch (const std::exception& error) {
        // The message opens with the option if that set the size, otherwise with the assets
        // directory, so it points at the input to change.
        throw std::runtime_error(given ? option + ": " + error.what() : options.assetsDirectory + "/" + error.what());
    }
    // The sides are compared before the product, which is taken in long long so that two large
    // sides do not overflow a narrower type.
    const bool replayable = world.width <= sim::maximumWorldSide && world.height <= sim::maximumWorldSide &&
                            static_cast<long long>(world.width) * world.height <= sim::maximumWorldTiles;
    if (!replayable) {
        throw std::runtime_error(fmt::format("{}: \"world_data\": {}x{} is more than the arena runs (at most {} tiles a "
                                             "side and {} in all): give --world",
                                             configPath, world.width, world.height, sim::maximumWorldSide,
                                             sim::maximumWorldTiles));
    }
    return {world.width, world.height};
}

}  // namespace

RecordsHeader describeRun(const Options& options) {
    RecordsHeader header;
    header.seed = options.seed;
    header.fights = options.fights;
    header.skillA = options.skillA;
    header.skillB = options.skillB;
    std::tie(header.worldWidth, header.worldHeight) = checkedWorld(options);
    header.timeLimitSeconds = options.timeLimitSeconds;
    header.stepsPerSecond = framesPerSecond;
    header.assetsDirectory = options.assetsDirectory;
    header.contentHash = sim::contentHash(options.assetsDirectory);
    header.shard = options.shard;
    for (const auto& o : options.overrides) header.overrides.push_back(o.text());
    return header;
}

FightFunction prepareFights(const Options& options, const RecordsHeader& header) {
    // The game logs every exchange at debug level; a batch of fights wants none of it.
    spdlog::set_level(spdlog::level::off);
    // The size returned here, rather than the one asked for, goes into the replay template.
    const WorldSize world =
        prepareSimulation(options.assetsDirectory, WorldSize{header.worldWidth, header.worldHeight});
    const FightSettings settings{options.seed, options.skillA, options.skillB, options.timeLimitSeconds};
    const bool saving = !options.savedFights.empty() || !options.savedFightsDirectory.empty();
    // When nothing is to be saved an empty Replay takes its place and replayTemplate is not
    // called.
    auto replay = std::make_shared<const sim::Replay>(saving ? replayTemplate(options, world) : sim::Replay{});
    // Made only after prepareSimulation has run, and shared so that copies of the returned
    // function use one object.
    auto prepared = std::make_shared<const sim::SavedWorld>();
    return [options, settings, replay, prepared](int index) {
        // Restoring before a fight rather than after it also covers a previous fight that ended in
        // an exception.
        prepared->restore();
        if (const auto path = replayPathFor(options, index)) return runAndSaveFight(settings, index, *replay, *path);
        return runFight(settings, index);
    };
}

void runDue(FightLedger& ledger, const FightFunction& fight, const Transport& transport, const RecordSink& sink) {
    if (transport.job != nullptr) {
        runOnRanks(*transport.job, ledger, fight, sink, transport.stopAdvice);
    } else {
        // A negative count falls back to coreCount() just as 0 does.
        runInWorkers(ledger, transport.workers > 0 ? transport.workers : coreCount(), fight, sink);
    }
}

RunDescription describeReport(const RecordsHeader& header, FightRange range) {
    RunDescription run;
    // Counts the fights of the range, not of the run: shard 2 of 4 of 100 fights covers 25 to 49
    // and gives 25.
    run.fights = range.size();
    run.seed = header.seed;
    run.skillA = header.skillA;
    run.skillB = header.skillB;
    run.worldWidth = header.worldWidth;
    run.worldHeight = header.worldHeight;
    run.timeLimitSeconds = header.timeLimitSeconds;
    run.framesPerSecond = header.stepsPerSecond;
    run.assetsDirectory = header.assetsDirectory;
    run.overrides = header.overrides;
    if (range.size() != header.fights) {
        run.part = fmt::format("shard {}/{} of {}: fights {}", header.shard.index, header.shard.count, header.fights,
                               fightList({range}));
    }
    return run;
}

}  // namespace arena
