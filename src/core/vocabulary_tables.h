// The fixed word lists of combat: which category each action belongs to, how wounds
// are grouped and how much they hurt, and the short display names of states, body
// parts and wounds. Filled before main runs and not changed after; read through the
// inserting subscript.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/vocabulary.h"

namespace game {

extern std::map<ActionEventCategory, std::vector<ActionEvent>> actionEventCatalogue;
extern std::map<WoundType, WoundCategory> woundTypeToCategoryMap;
// How much each wound hurts: the built-in values until combat_rules.json moves them.
extern std::map<WoundType, DegreesOfPain> woundTypeToPainLevelMap;
extern const std::map<WoundType, DegreesOfPain> builtInWoundPainMap;
extern std::map<CombatantState, std::string> stateShortHandMap;
extern std::map<BodyPart, std::string> bodyPartShortHandMap;
extern std::map<WoundType, std::string> woundTypeShorthandMap;

bool isActionInCategory(ActionEvent action, ActionEventCategory category);
bool isActionEvasive(ActionEvent action);
bool isActionDefensive(ActionEvent action);
bool isActionRecovery(ActionEvent action);
// Strikes, thrusts, grapples, holds and pins: the actions that are resolved against a defender.
bool isActionOffensive(ActionEvent action);
// An open wound bleeds; a closed one does not.
bool isOpenWound(WoundType wound);

}  // namespace game
