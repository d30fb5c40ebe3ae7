// The one-tile sidestep of an evading fighter.
#pragma once

#include <kelvaro_ecs/ecs.hpp>

#include "core/raylib_types.h"
#include "core/vocabulary.h"

namespace game {

// Moves the fighter one tile in a random direction, never onto the opponent's tile nor into
// a wall, for the four evasions that step aside; any other action only logs.
void handleTileMovementForAction(ActionEvent action, entt::entity fighter, entt::entity opponent);
// Adds the direction's offset: x grows to the east, y to the south.
void applyOneTileMovement(Vector2& newLoc, MovementDirection direction);

}  // namespace game
