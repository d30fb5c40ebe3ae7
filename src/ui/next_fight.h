// The next fight: once a fighter has died, the N key clears the world back to what it was before
// the first creatures came, and the starting population arrives again from a fresh seed. In the
// default cavern that is an arena fight whose seed is logged, so `kelvaro-arena` can save the very
// same fight for `--replay`; in the cave it is a next round, placed as the first one was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace next_fight {

// Keeps the world prepared for the starting population (start-up calls it just before the first
// creatures are made) and logs where the first fight's draws come from.
void keepPreparedWorld();
// Drops the kept world (tests).
void forgetPreparedWorld();

// A fight has ended with a death in a kept world, and no replay is playing.
bool available();
// The kept world is a cave: N brings a next round rather than an arena fight.
bool inCave();
// What N does here, or why it does nothing, for the pause screen and the log.
std::string offer();

// The creatures leave, the cavern is put back as prepared (blood gone, the calendar going on),
// and the starting population arrives again from a fresh arena seed, drawn from the game's
// generator and logged. Keeps the pause state. Returns the seed, or nothing when not available.
std::optional<std::uint32_t> start();

// While the content is watched, R plays the current fight again from its seed, on the content as
// it is now: the same fight watched again under a change. Off otherwise.
void enableRestart(bool enabled);
bool restartEnabled();
// What R does, for the pause screen; empty while R is off.
std::string restartOffer();
// The creatures leave, the world is put back as prepared, and the current fight's starting
// population comes again from the seed that made it (the first fight's from the generator as it
// was then). Keeps the pause state and the calendar. False, doing nothing, without a kept world
// or while a replay plays.
bool restart();

// Fight `index` of the arena's run of `runSeed` (the Workbench's fights), on the content as it is
// now, in place of the fight on: the world put back as prepared, the pause state and the
// calendar kept, `why` told with it; R then plays it again. False, doing nothing, without a kept
// cavern (the arena builds its own cave) or while a replay plays.
bool playArenaFight(std::uint32_t runSeed, int index, const std::string& why);

// The command that saves the fight of `seed` as a replay file.
std::string arenaCommand(std::uint32_t seed);

}  // namespace next_fight
