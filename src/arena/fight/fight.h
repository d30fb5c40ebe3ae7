// One arena fight: the starting population in the world the game's generator built,
// stepped at a fixed frame rate through the same update the frame loop calls, until a
// fighter dies or the time limit passes. A fight's seed comes from the run's seed and the
// fight's index alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "arena/fight/fight_record.h"
#include "sim/fixed_step.h"
#include "sim/replay.h"

namespace arena {

constexpr int framesPerSecond = sim::stepsPerSecond;
constexpr double frameSeconds = 1.0 / framesPerSecond;

struct FightSettings {
    std::uint32_t runSeed = 0;
    float skillA = 0;
    float skillB = 0;
    double timeLimitSeconds = 600;
};

struct WorldSize {
    int width = 0;
    int height = 0;
};

// Loads the content, connects the systems and builds the world, once for the whole run;
// the world size defaults to the configuration's. Content errors throw naming the file.
WorldSize prepareSimulation(const std::string& assetsDirectory, std::optional<WorldSize> worldSize);

std::uint32_t fightSeed(std::uint32_t runSeed, int index);
int timeLimitFrames(double seconds);

// Needs the prepared world untouched: it adds the fighters and runs them, so a batch puts
// the saved world back before each fight (see sim/saved_world.h). `narration`, when given,
// is told the step of each line; so is the draw trace's recorder, when one is on.
FightRecord runFight(const FightSettings& settings, int index, sim::NarrationCapture* narration = nullptr);

}  // namespace arena
