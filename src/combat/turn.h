// One combat turn of a fighter against the adjacent opponent: an attack resolved
// and narrated, a recovery from a state, or nothing for actions that only counter.
#pragma once

#include <entt/entt.hpp>

#include "combat/vocabulary.h"

namespace game {

void handleOneTurnCombatForTwoEntities(ActionEvent action, entt::entity attacker, entt::entity defender);

}  // namespace game
