// Which actions a combatant's body and states allow, and the random choice of its next one.
#pragma once

#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/vocabulary.h"

namespace game {

// Every action the combatant could take now, in value order; still holds blocks and evasions.
std::vector<ActionEvent> generateActionEventPoolForCombatant(entt::entity combatant);
// An offensive action or a needed recovery, uniformly drawn; NONE when nothing is allowed.
ActionEvent decideNextAction(entt::entity combatant);

bool calculateOffensiveOrDefensive(entt::entity combatant);
std::vector<ActionEvent> filterDefensiveActionsForCombatant(entt::entity combatant);
std::vector<ActionEvent> filterOffensiveActionsForCombatant(entt::entity combatant);

}  // namespace game
