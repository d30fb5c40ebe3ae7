// The bounds of a fight's settings, shared by the arena's options and the replay reader, so
// that every fight the arena runs can be saved and played again in the game.
#pragma once

#include <cstdint>

#include <kelvaro_ecs/entity.hpp>

#include "content/world_settings.h"
#include "sim/fixed_step.h"

namespace sim {

// The starting population's fixed spots need at least this much world.
constexpr int minimumWorldWidth = init::minimumWorldWidth;
constexpr int minimumWorldHeight = init::minimumWorldHeight;
constexpr int maximumWorldSide = 4096;
// Every tile is an entity, and the registry has 2^20 - 1 entity indices; what is left over
// holds the creatures and what they carry.
constexpr long long maximumWorldTiles = 1000000;
static_assert(maximumWorldTiles + 4096 < entt::entity_index_mask);
constexpr double maximumSkill = 1000;
// A fight lasts at least one step and at most a simulated day.
constexpr double minimumTimeLimitSeconds = 1.0 / stepsPerSecond;
constexpr double maximumTimeLimitSeconds = 24 * 3600;
// A fighter takes a turn at most every two seconds (its action ticks), so the longest fight
// holds at most this many turns of its two fighters.
constexpr long long maximumTurns = 2 * (static_cast<long long>(maximumTimeLimitSeconds) / 2 + 1);
// The most a replay file may hold: the longest fight at 16 lines of 192 written bytes a turn,
// about 265 MB (the golden fights write under 2 lines, about 210 bytes, a turn). The writer
// refuses a larger replay, so the reader refuses a larger file before reading it.
constexpr std::uintmax_t maximumReplayBytes = maximumTurns * 16 * 192;

}  // namespace sim
