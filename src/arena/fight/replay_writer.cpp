#include "arena/fight/replay_writer.h"

#include <filesystem>

#include <fmt/format.h>

namespace arena {

std::optional<std::string> replayPathFor(const SavedFights& saved, int index) {
    if (const auto chosen = saved.files.find(index); chosen != saved.files.end()) return chosen->second;
    if (saved.directory.empty()) return std::nullopt;
    return (std::filesystem::path(saved.directory) / fmt::format("fight-{}.json", index)).string();
}

FightRecord runAndSaveFight(const RunConfiguration& run, int index, const std::string& path) {
    sim::NarrationCapture narration;
    FightRecord record = runFight(run, index, &narration);
    sim::Replay replay = replayOf(run, index);
    replay.lines = narration.lines();
    sim::writeReplay(path, replay);
    return record;
}

}  // namespace arena
