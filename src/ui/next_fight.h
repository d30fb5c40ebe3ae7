// The next fight of the default world: once a fighter has died, the N key clears the cavern back
// to the world as it was before the first creatures came, and new fighters arrive as an arena
// fight whose seed is logged, so `kelvaro-arena` can save the very same fight for `--replay`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace next_fight {

// Keeps the world prepared for the starting population (default world only; start-up calls it
// just before the first creatures are made) and logs where the first fight's draws come from.
void keepPreparedWorld();
// Drops the kept world (tests).
void forgetPreparedWorld();

// A fight has ended with a death in a kept world, and no replay is playing.
bool available();

// The creatures leave, the cavern is put back as prepared (blood gone, the calendar going on),
// and the starting population arrives again from a fresh arena seed, drawn from the game's
// generator and logged. Keeps the pause state. Returns the seed, or nothing when not available.
std::optional<std::uint32_t> start();

// The command that saves the fight of `seed` as a replay file.
std::string arenaCommand(std::uint32_t seed);

}  // namespace next_fight
