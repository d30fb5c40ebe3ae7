// The prose of combat narration: sentence templates per action, wound, damaged inner
// part and state change, and the table of short exclamations. Filled before main runs.
#pragma once

#include <map>
#include <string>

#include "core/vocabulary.h"

namespace game {

// Written from the attacker's and the defender's point of view; also gives the counter phrase.
extern std::map<ActionEvent, std::string> actionEventToStringOutputTemplateMap;
extern std::map<WoundType, std::string> woundTypeToStringOutputTemplateMap;
extern std::map<BreakableBodyPart, std::string> breakableBodyPartToStringOutputTemplateMap;
// A state entered (Positive) or left (Negative); "[DEFENDER_NAME]" is whoever changed.
extern std::map<CombatantState, std::string> stateChangeToStringOutputTemplateMapPositive;
extern std::map<CombatantState, std::string> stateChangeToStringOutputTemplateMapNegative;
// Colour-tagged exclamations keyed by upper-case names; not printed by the combat path.
extern std::map<std::string, std::string> messageMap;

}  // namespace game
