// One arena fight: the starting population in the world the game's generator built,
// stepped at the fixed step through the same update the frame loop calls, until a fighter
// dies or the time limit passes. A fight's seed comes from the run's seed and the fight's
// index alone.
#pragma once

#include <cstdint>
#include <string>

#include "arena/fight/fight_record.h"
#include "arena/fight/run_configuration.h"
#include "content/content_source.h"
#include "sim/fixed_step.h"
#include "sim/replay.h"

namespace arena {

// The simulated time of one of a record's frames (a fixed step).
constexpr double frameSeconds = 1.0 / sim::stepsPerSecond;

// Loads the content, connects the systems and builds the world, once for the whole run;
// the world size is the configuration's when `world` is 0x0. Content errors throw naming the file.
WorldSize prepareSimulation(const init::ContentSource& content, WorldSize world);
// The same from the content under `assetsDirectory` with the active overrides.
WorldSize prepareSimulation(const std::string& assetsDirectory, WorldSize world);

std::uint32_t fightSeed(std::uint32_t runSeed, int index);
int timeLimitFrames(double seconds);

// Needs the prepared world untouched: it adds the fighters and runs them, so a batch puts
// the saved world back before each fight (see sim/saved_world.h). `narration`, when given,
// is told the step of each line; so is the draw trace's recorder, when one is on.
FightRecord runFight(const RunConfiguration& run, int index, sim::NarrationCapture* narration = nullptr);

}  // namespace arena
