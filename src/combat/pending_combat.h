// Combat operations this branch calls before their own units exist here.
#pragma once

#include <map>

#include <entt/entt.hpp>

#include "combat/vocabulary.h"

namespace game {

ActionEventResult executeAttackActionEventOnBodyPart(entt::entity sourceCombatant, entt::entity combatant,
                                                     ActionEvent action, BodyPart bodyPartTarget);
void recalibrateCombatantState(entt::entity combatant);
void generateMessagesForActionEvent(entt::entity attacker, entt::entity defender, ActionEventResult result);
void generateMessagesForStateChange(entt::entity entity, std::map<CombatantState, bool> stateChangeMap);
void updateVitals(entt::entity combatant, float delta);

}  // namespace game

namespace combat {

extern float bloodLossTimer;

}  // namespace combat
