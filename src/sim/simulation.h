// One way to set up a world and advance it, without a window: the frame loop, the arena,
// the soak and the tests all step the simulation through here.
#pragma once

#include <cstdint>
#include <string>

namespace init {

class ContentSource;

// The name generator, the event bus and the task system's subscriptions.
void initSystems();

}  // namespace init

namespace sim {

// Content from `assetsDirectory` (world size from its config.json), the tile hooks, names,
// event bus and task system, and the generator seeded with `seed`. Clears the registry,
// the map and the simulation's clocks and timers first.
void initSimulation(const std::string& assetsDirectory, std::uint32_t seed);
// The same from content read once already (with its overrides).
void initSimulation(const init::ContentSource& content, std::uint32_t seed);

// The calendar, the clock and the combat timers back to the start of a game.
void resetClocks();

// A `width` x `height` world of plain floor tiles (tile record and position only).
void makeFloorMap(int width, int height);

// The game's own world generation, at the configured size; a cave world also gets its
// path-finding grid, and its workers walk along paths.
void generateWorld();

// After world generation: in the cave world workers walk along paths and fighters search the
// whole world for opponents. True for the cave world.
bool applyWorldKind();

// One frame of the running game's simulation: the systems update.
void step(float dt);

// Makes at most `most` steps of `dt` at once, as many as are certain to do nothing but what
// step(dt) does between events: the clock, the workers' timers, state durations, bleeding and
// the combat timers advance, with the very same floating-point operations in the same order
// for each value, so the world after them is bit for bit the world after as many calls of
// step(dt). No random number is drawn, no state, task or place changes, nothing is said.
// Returns how many steps were made: 0 when the next step may do anything else, which is then
// for step(dt) to make. The arena runs its fights through it; the window steps one by one.
int advanceQuietSteps(float dt, int most);

// Steps until `seconds` of game time have passed.
void run(float seconds, float dt);

}  // namespace sim
