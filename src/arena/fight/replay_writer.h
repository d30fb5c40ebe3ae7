// Saving arena fights as replay files: which fights are saved where, and each chosen fight's
// narration captured in its worker and written there.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "arena/fight/fight.h"
#include "sim/replay.h"

namespace arena {

// The fights of a run saved as replay files: chosen ones to files of their own, or every one
// into a folder.
struct SavedFights {
    std::map<int, std::string> files;  // fight index to replay file
    std::string directory;             // a replay file for every fight when not empty

    [[nodiscard]] bool any() const { return !files.empty() || !directory.empty(); }
};

// Where fight `index` is to be saved, if anywhere (a file of its own wins over the folder).
std::optional<std::string> replayPathFor(const SavedFights& saved, int index);

// Runs the fight like runFight and writes its replay, whose run-wide fields `replay` holds, to `path`.
FightRecord runAndSaveFight(const FightSettings& settings, int index, sim::Replay replay, const std::string& path);

}  // namespace arena
