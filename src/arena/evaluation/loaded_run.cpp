#include "arena/evaluation/loaded_run.h"

#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "arena/fight/fight.h"
#include "arena/fight/replay_writer.h"
#include "content/world_settings.h"
#include "sim/fight_limits.h"
#include "sim/replay.h"
#include "sim/saved_world.h"

namespace arena {

LoadedRun::LoadedRun(const RunConfiguration& run)
    : run_{run}, content_{std::make_shared<const init::ContentSource>(run.assetsDirectory, run.overrides)} {}

// The game's own check (tiles, memory) on the world the run will build, before any tile is.
WorldSize LoadedRun::world() const {
    nlohmann::json config = content_->config().loaded();
    const std::string& configPath = content_->config().path;
    const bool given = run_.worldGiven();
    const std::string option = given ? fmt::format("--world {}x{}", run_.world.width, run_.world.height) : "";
    if (given && config.contains("world_data") && config.at("world_data").is_object()) {
        config["world_data"]["width"] = run_.world.width;
        config["world_data"]["height"] = run_.world.height;
    }
    init::WorldSettings world;
    try {
        world = init::worldSettings(config, init::availableMemoryBytes());
    } catch (const std::exception& error) {
        throw std::runtime_error(given ? option + ": " + error.what() : run_.assetsDirectory + "/" + error.what());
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

void LoadedRun::describe() {
    run_.world = world();
    run_.contentHash = sim::contentHash(*content_);
}

FightFunction LoadedRun::prepareFights() const {
    // The game logs every exchange at debug level; a batch of fights wants none of it.
    spdlog::set_level(spdlog::level::off);
    prepareSimulation(*content_, run_.world);
    if (!run_.saved.directory.empty()) std::filesystem::create_directories(run_.saved.directory);
    auto run = std::make_shared<const RunConfiguration>(run_);
    auto prepared = std::make_shared<const sim::SavedWorld>();
    return [run, prepared](int index) {
        prepared->restore();
        if (const auto path = replayPathFor(run->saved, index)) return runAndSaveFight(*run, index, *path);
        return runFight(*run, index);
    };
}

}  // namespace arena
