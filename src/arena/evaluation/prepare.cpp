#include "arena/evaluation/prepare.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "arena/fight/fight.h"
#include "arena/fight/replay_writer.h"
#include "content/json_parse.h"
#include "content/overrides.h"
#include "content/world_settings.h"
#include "sim/fight_limits.h"
#include "sim/replay.h"
#include "sim/saved_world.h"

namespace arena {
namespace {

// The game's own check (tiles, memory) on the world the run will build, before any tile is.
WorldSize checkedWorld(const RunConfiguration& run) {  // the overrides in force
    const std::string configPath = run.assetsDirectory + "/config.json";
    nlohmann::json config = content_json::readFile(configPath);
    overrides::apply("config.json", config);
    const bool given = run.worldGiven();
    const std::string option = given ? fmt::format("--world {}x{}", run.world.width, run.world.height) : "";
    if (given && config.contains("world_data") && config.at("world_data").is_object()) {
        config["world_data"]["width"] = run.world.width;
        config["world_data"]["height"] = run.world.height;
    }
    init::WorldSettings world;
    try {
        world = init::worldSettings(config, init::availableMemoryBytes());
    } catch (const std::exception& error) {
        throw std::runtime_error(given ? option + ": " + error.what() : run.assetsDirectory + "/" + error.what());
    }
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

WorldSize worldOf(const RunConfiguration& run) {
    const overrides::Scope scope(run.overrides);
    return checkedWorld(run);
}

RunConfiguration describeRun(const RunConfiguration& run) {
    const overrides::Scope scope(run.overrides);
    RunConfiguration described = run;
    described.world = checkedWorld(run);
    described.contentHash = sim::contentHash(run.assetsDirectory);
    return described;
}

FightFunction prepareFights(const RunConfiguration& described) {
    // The game logs every exchange at debug level; a batch of fights wants none of it.
    spdlog::set_level(spdlog::level::off);
    prepareSimulation(described.assetsDirectory, described.world);
    if (!described.saved.directory.empty()) std::filesystem::create_directories(described.saved.directory);
    auto run = std::make_shared<const RunConfiguration>(described);
    auto prepared = std::make_shared<const sim::SavedWorld>();
    return [run, prepared](int index) {
        prepared->restore();
        if (const auto path = replayPathFor(run->saved, index)) return runAndSaveFight(*run, index, *path);
        return runFight(*run, index);
    };
}

}  // namespace arena
