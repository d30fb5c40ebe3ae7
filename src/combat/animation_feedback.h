// How a combat outcome shows on the attacked combatant's glyph: a confused flourish
// when the attack failed, and a new idle loop for each state it entered or left.
#pragma once

#include <entt/entt.hpp>

#include "combat/vocabulary.h"

namespace game {

void updateAnimationsFromCombatResult(entt::entity entity, ActionEventResult result);

}  // namespace game
