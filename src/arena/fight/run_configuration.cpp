#include "arena/fight/run_configuration.h"

namespace arena {

std::vector<std::string> RunConfiguration::overrideTexts() const {
    std::vector<std::string> texts;
    texts.reserve(overrides.size());
    for (const auto& o : overrides) texts.push_back(o.text());
    return texts;
}

sim::Replay replayOf(const RunConfiguration& run, int index) {
    sim::Replay replay;
    replay.runSeed = run.seed;
    replay.fightIndex = index;
    replay.worldWidth = run.world.width;
    replay.worldHeight = run.world.height;
    replay.skillA = run.skillA;
    replay.skillB = run.skillB;
    replay.timeLimitSeconds = run.timeLimitSeconds;
    replay.assetsDirectory = run.assetsDirectory;
    replay.contentHash = run.contentHash;
    replay.overrides = run.overrideTexts();
    replay.drawAlgorithm = run.drawAlgorithm;
    return replay;
}

}  // namespace arena
