// The rules of combat as data: which limbs perform an action, what it can hit, which
// wounds and inner injuries a body part can take, which actions a state forbids, which
// states may follow one another and which defences answer which attacks. Filled before
// main runs; read through the inserting subscript, so a missing key is an empty row.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/injury_tables.h"  // the inner parts a wound reaches, and the chances
#include "core/vocabulary.h"

namespace game {

// The actor's own body parts that can perform the action.
extern std::map<ActionEvent, std::vector<BodyPart>> possibleBodyPartsForActionEventMap;
// Whether the action is available only while one of its body parts is usable.
extern std::map<ActionEvent, bool> needsSpecificBodyPartForActionMap;
// Actions removed from a combatant's pool while the state holds (repeats are harmless).
extern std::map<CombatantState, std::vector<ActionEvent>> invalidActionEventsForStateMap;
// The defender's body parts an action can be aimed at.
extern std::map<ActionEvent, std::vector<BodyPart>> actionEventToBodyPartTargetMap;
// Wounds a body part can receive; a rolled wound outside this list is skipped.
extern std::map<BodyPart, std::vector<WoundType>> possibleWoundsForBodyPartMap;
// While the key state holds, the listed states may be entered.
extern std::map<CombatantState, std::vector<CombatantState>> validStateTransitionsMap;
// The defender's actions that can answer an offensive action.
extern std::map<ActionEvent, std::vector<ActionEvent>> possibleCountersForActionEventMap;

// Kept with the rules for their vocabulary; no rule consults them.
extern std::map<ActionEvent, std::vector<WoundType>> attackActionToWoundTypeMap;
extern std::map<ActionEvent, std::vector<WoundType>> actionToPossibleWoundMap;
extern std::map<ActionEvent, std::vector<CombatantState>> actionToPossibleStateMap;
extern std::map<ActionEvent, bool> actionEventNeedsValidTargetMap;
extern std::map<CombatantState, std::vector<ActionEvent>> availableActionsByStateMap;
extern std::vector<std::string> actionEventsDefensiveOnly;
extern std::vector<std::string> actionEventsOffensiveOnly;

}  // namespace game
