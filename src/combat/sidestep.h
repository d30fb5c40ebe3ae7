// The one-tile sidestep of an evasive action: the fighter moves to a random
// neighbouring tile that is not the opponent's.
#pragma once

#include <entt/entt.hpp>
#include <raylib.h>

#include "combat/vocabulary.h"

namespace game {

// Only the four evasions move; any other action is logged and ignored.
void handleTileMovementForAction(ActionEvent action, entt::entity fighter, entt::entity opponent);
void applyOneTileMovement(Vector2& newLoc, MovementDirection direction);

}  // namespace game
