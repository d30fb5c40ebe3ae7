// Combat animation feedback: the attacked combatant's glyph shows the outcome of a blow,
// a "confused" flourish when the attack failed and an idle loop per state entered or left.
#pragma once

#include <kelvaro_ecs/ecs.hpp>

#include "core/vocabulary.h"

namespace game {

// Applies the feedback to the attacked combatant; a dead combatant is left as it is.
void updateAnimationsFromCombatResult(entt::entity entity, const game::ActionEventResult& result);
// The driver's hook after each exchange, for both sides; deliberately without effect.
void updateAnimationsForCombatant(entt::entity combatant, const game::ActionEventResult& result);

}  // namespace game
