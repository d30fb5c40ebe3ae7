// The creatures that exist when the main game begins: two fighters, a bystander
// between them, a buckler each, and the camera-focus entity gliding to fighter one.
#pragma once

#include "world/world_state.h"  // the globals that record the created entities

namespace game {

// Creates the starting population and starts the game paused.
void init();

}  // namespace game
