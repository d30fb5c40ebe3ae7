// A combatant's condition: applying a rolled combat state with its replacements and
// recovery attempts, and re-deriving death, unconsciousness and falling from blood
// loss, pain and how long a state has lasted.
#pragma once

#include <string>

#include <kelvaro_ecs/ecs.hpp>

#include "core/combat_rules.h"
#include "core/vocabulary.h"

namespace game {

void attemptToApplyNewState(entt::entity combatant, CombatantState newState);
// Called after every resolved attack and every recovery action.
void recalibrateCombatantState(entt::entity combatant);
// Death's steps of recalibration, taken alone when the total blood loss is past
// the rules' maxBloodLoss: the vitals update calls it every frame, so a fighter bleeding out between
// turns dies when it happens. True when the combatant died (or was already dead).
bool dieIfBledOut(entt::entity combatant);
// Whether a total blood loss (the parts' losses summed in the order of the map) is past
// the rules' maxBloodLoss: dieIfBledOut's test.
inline bool bledOut(float totalBloodLoss) { return !(totalBloodLoss <= combatRules.maxBloodLoss); }
// The name of the part's worst pain ("ACUTE_PAIN"), or empty text when it does not hurt.
std::string getPainStringForBodyPart(entt::entity combatant, BodyPart bodyPart);

}  // namespace game
