// Saving arena fights as replay files: which fights are saved where, and each chosen fight's
// narration captured in its worker and written there.
#pragma once

#include <optional>
#include <string>

#include "arena/fight/fight.h"
#include "arena/fight/run_configuration.h"

namespace arena {

// Where fight `index` is to be saved, if anywhere (a file of its own wins over the folder).
std::optional<std::string> replayPathFor(const SavedFights& saved, int index);

// Runs the fight like runFight and writes its replay to `path`.
FightRecord runAndSaveFight(const RunConfiguration& run, int index, const std::string& path);

}  // namespace arena
