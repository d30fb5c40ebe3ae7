// Saving arena fights as replay files: the run's options and content hash once, then each
// chosen fight's narration captured in its worker and written there.
#pragma once

#include <optional>
#include <string>

#include "arena/fight.h"
#include "arena/options.h"
#include "sim/replay.h"

namespace arena {

// Where fight `index` is to be saved, if anywhere (--save-fight wins over --save-fights).
std::optional<std::string> replayPathFor(const Options& options, int index);

// The replay's fields that the whole run shares; hashes the content. Creates the
// --save-fights folder.
sim::Replay replayTemplate(const Options& options, WorldSize world);

// Runs the fight like runFight and writes its replay to `path`.
FightRecord runAndSaveFight(const FightSettings& settings, int index, sim::Replay replay, const std::string& path);

}  // namespace arena
