// Running the simulation without a window: load content, build a plain world,
// and advance the same per-frame updates the frame loop calls, at a fixed step.
#pragma once

#include <cstdint>
#include <string>

namespace headless {

// Content from `assetsDirectory`, the tile hooks, names, event bus and task system,
// and the generator seeded with `seed`. Clears the registry and the map first.
void initSimulation(const std::string& assetsDirectory, std::uint32_t seed);

// A `width` x `height` world of plain floor tiles (tile record and position only).
void makeFloorMap(int width, int height);

// The game's own world generation, at the configured size.
void generateWorld();

// One frame of the running game: the game update, then the systems update.
void step(float dt);

// Steps until `seconds` of game time have passed.
void run(float seconds, float dt);

}  // namespace headless
