/*
 * Turns a configuration of fights into a checked header and then into a function that runs one
 * fight by its index. The world size is settled first, from the config file with its overrides,
 * and goes into the header. Preparing the fights builds the world at the header's size, so the
 * header has to exist before then. The returned function shares one saved world among its copies
 * and puts it back before each fight.
 */
#include "arena/evaluation/prepare.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "arena/fight/fight.h"
#include "content/json_parse.h"
#include "content/overrides.h"
#include "content/world_settings.h"
#include "sim/fight_limits.h"
#include "sim/replay.h"
#include "sim/saved_world.h"

namespace arena {
namespace {

// The game's own check (tiles, memory) on the world the run will build, before any tile is.
std::pair<int, int> checkedWorld(const RunSpec& options) {  // the overrides in force
    const std::string configPath = options.assetsDirectory + "/config.json";
    nlohmann::json config = content_json::readFile(configPath);
    overrides::apply("config.json", config);
    // A size counts as given only with both sides present; a width alone leaves the
    // configuration's size in force.
    const bool given = options.worldWidth && options.worldHeight;
    const std::string option = given ? fmt::format("--world {}x{}", *options.worldWidth, *options.worldHeight) : "";
    if (given && config.contains("world_data") && config.at("world_data").is_object()) {
        // Written after the overrides, so a given size wins over a --set of the same keys.
        config["world_data"]["width"] = *options.worldWidth;
        config["world_data"]["height"] = *options.worldHeight;
    }
    init::WorldSettings world;
    try {
        world = init::worldSettings(config, init::availableMemoryBytes());
    } catch (const std::exception& error) {
        // The message blames whichever source supplied the size: the option, or the assets
        // directory's configuration.
        throw std::runtime_error(given ? option + ": " + error.what() : options.assetsDirectory + "/" + error.what());
    }
    // The sides are tested first, and the product is widened before multiplying: 50000 x 50000 is
    // 2.5 billion, past what a 32-bit int holds.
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

// Fills in what all the fights of a run share, so hashing the content and creating the directory
// happen once, before the first fight.
sim::Replay replayTemplate(const RunSpec& runSpec, WorldSize world) {
    if (!runSpec.saved.directory.empty()) std::filesystem::create_directories(runSpec.saved.directory);
    sim::Replay replay;
    replay.runSeed = runSpec.seed;
    replay.worldWidth = world.width;
    replay.worldHeight = world.height;
    replay.skillA = runSpec.skillA;
    replay.skillB = runSpec.skillB;
    replay.timeLimitSeconds = runSpec.timeLimitSeconds;
    replay.assetsDirectory = runSpec.assetsDirectory;
    replay.contentHash = sim::contentHash(runSpec.assetsDirectory);
    for (const auto& o : runSpec.overrides) replay.overrides.push_back(o.text());
    return replay;
}

}  // namespace

std::pair<int, int> worldOf(const RunSpec& runSpec) {
    const overrides::Scope scope(runSpec.overrides);
    return checkedWorld(runSpec);
}

RecordsHeader describeRun(const RunSpec& runSpec) {
    const overrides::Scope scope(runSpec.overrides);
    RecordsHeader header;
    header.seed = runSpec.seed;
    header.fights = runSpec.fights;
    header.skillA = runSpec.skillA;
    header.skillB = runSpec.skillB;
    std::tie(header.worldWidth, header.worldHeight) = checkedWorld(runSpec);
    header.timeLimitSeconds = runSpec.timeLimitSeconds;
    header.stepsPerSecond = framesPerSecond;
    header.assetsDirectory = runSpec.assetsDirectory;
    header.contentHash = sim::contentHash(runSpec.assetsDirectory);
    header.shard = runSpec.shard;
    for (const auto& o : runSpec.overrides) header.overrides.push_back(o.text());
    return header;
}

FightFunction prepareFights(const RunSpec& runSpec, const RecordsHeader& header) {
    // The game logs every exchange at debug level; a batch of fights wants none of it.
    spdlog::set_level(spdlog::level::off);
    // The size comes from the header, not the runSpec, so the world built is the one that was
    // checked.
    const WorldSize world = prepareSimulation(runSpec.assetsDirectory, WorldSize{header.worldWidth, header.worldHeight});
    const FightSettings settings{runSpec.seed, runSpec.skillA, runSpec.skillB, runSpec.timeLimitSeconds};
    // Held by shared pointer because a FightFunction can be copied; the content is hashed here
    // only when some fight is to be saved.
    auto replay = std::make_shared<const sim::Replay>(runSpec.saved.any() ? replayTemplate(runSpec, world) : sim::Replay{});
    // Has to be made after the world is built and before any fight adds its fighters to it.
    auto prepared = std::make_shared<const sim::SavedWorld>();
    return [saved = runSpec.saved, settings, replay, prepared](int index) {
        // Restoring before the fight rather than after it means no fight depends on which ones ran
        // earlier in this process.
        prepared->restore();
        if (const auto path = replayPathFor(saved, index)) return runAndSaveFight(settings, index, *replay, *path);
        return runFight(settings, index);
    };
}

}  // namespace arena
