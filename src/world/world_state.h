// The world's process-wide state: the one registry and the tile grid.
#pragma once

#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/entity_format.h"

extern entt::registry registry;
extern std::vector<std::vector<entt::entity>> map;  // map[x][y]: column x, row y
extern int worldWidth;
extern int worldHeight;

namespace util {

// Whether two tile grids hold the same handles, compared as bytes column by column: a handle
// compared one by one took longer than what the callers then do.
bool sameGrid(const std::vector<std::vector<entt::entity>>& a, const std::vector<std::vector<entt::entity>>& b);

}  // namespace util

namespace game {

// The starting population and the camera-focus entity (null until the game is initialised).
extern entt::entity combatant1;
extern entt::entity combatant2;
extern entt::entity debugJanice;
extern entt::entity tweenedCameraLocationEntity;

// The simulation runs only while this is false; the game starts paused.
extern bool isPaused;

}  // namespace game
