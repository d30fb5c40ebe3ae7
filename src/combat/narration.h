// Combat narration: one resolved exchange, or one combatant's change of states, told as
// colour-tagged prose lines published on the event bus (the game's message log listens).
#pragma once

#include <map>
#include <string>

#include <kelvaro_ecs/ecs.hpp>

#include "core/vocabulary.h"

namespace game {

// Attacker names are blue, defender names red, the attacking body part green and the
// target teal; state changes are whole cyan lines. The last line asks the log to scroll to the end.
void generateMessagesForActionEvent(entt::entity attacker, entt::entity defender,
                                    const game::ActionEventResult& result);
// One cyan line per state entered (true) or left (false); leaves the scroll request alone.
void generateMessagesForStateChange(entt::entity entity, std::map<game::CombatantState, bool> stateChangeMap);

// Whether anyone listens to the narration (the message log, a replay being recorded or
// checked): the exchanges are only put into words for a listener.
[[nodiscard]] bool narrationHeard();

// Publishes one finished line as an event::NarrationEvent.
void narrate(const std::string& taggedText, bool scroll = false);

}  // namespace game
