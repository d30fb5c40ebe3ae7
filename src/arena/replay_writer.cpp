/*
 * Picks the file a fight is saved to and builds its replay in two steps. replayTemplate fills the
 * shared fields and makes the folder that replayPathFor only names; runAndSaveFight then adds one
 * fight's index and narration and writes the file.
 */
#include "arena/replay_writer.h"

#include <filesystem>

#include <fmt/format.h>

namespace arena {

std::optional<std::string> replayPathFor(const Options& options, int index) {
    // A path chosen for this index wins even when a folder is set. Otherwise index 7 with folder
    // "out" gives out/fight-7.json.
    if (const auto chosen = options.savedFights.find(index); chosen != options.savedFights.end()) return chosen->second;
    if (options.savedFightsDirectory.empty()) return std::nullopt;
    return (std::filesystem::path(options.savedFightsDirectory) / fmt::format("fight-{}.json", index)).string();
}

sim::Replay replayTemplate(const Options& options, WorldSize world) {
    if (!options.savedFightsDirectory.empty()) std::filesystem::create_directories(options.savedFightsDirectory);
    sim::Replay replay;
    replay.runSeed = options.seed;
    replay.worldWidth = world.width;
    replay.worldHeight = world.height;
    replay.skillA = options.skillA;
    replay.skillB = options.skillB;
    replay.timeLimitSeconds = options.timeLimitSeconds;
    replay.assetsDirectory = options.assetsDirectory;
    replay.contentHash = sim::contentHash(options.assetsDirectory);
    for (const auto& o : options.overrides) replay.overrides.push_back(o.text());
    return replay;
}

// The template is taken by value, so filling in this fight leaves the caller's one unchanged for
// the next.
FightRecord runAndSaveFight(const FightSettings& settings, int index, sim::Replay replay, const std::string& path) {
    sim::NarrationCapture narration;
    FightRecord record = runFight(settings, index, &narration);
    replay.fightIndex = index;
    replay.lines = narration.lines();
    sim::writeReplay(path, replay);
    return record;
}

}  // namespace arena
