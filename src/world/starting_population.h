// The creatures that exist when the main game begins: the fighters, bystanders and bears
// "config.json" asks for (two fighters and a bystander between them by default), a buckler
// each, and the camera-focus entity gliding to fighter one.
#pragma once

#include <vector>

#include <raylib.h>

#include "world/world_state.h"  // the globals that record the created entities

namespace game {

// The passable tiles of the largest region joined side by side, in column order; creatures start there.
std::vector<Vector2> largestFloorRegion();

// Creates the starting population and starts the game paused.
void init();

}  // namespace game
