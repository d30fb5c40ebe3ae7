// Combat narration: one resolved exchange, or one combatant's change of states, told as
// colour-tagged prose lines in the message log.
#pragma once

#include <map>

#include <kelvaro_ecs/ecs.hpp>

#include "combat/vocabulary.h"

namespace game {

// Attacker names are blue, defender names red, the attacking body part green and the
// target teal; state changes are whole cyan lines. Asks the log to scroll to the end.
void generateMessagesForActionEvent(entt::entity attacker, entt::entity defender, game::ActionEventResult result);
// One cyan line per state entered (true) or left (false); leaves the scroll request alone.
void generateMessagesForStateChange(entt::entity entity, std::map<game::CombatantState, bool> stateChangeMap);

}  // namespace game
