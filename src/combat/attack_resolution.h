// Attack resolution: what one offensive action of an attacker does to a defender's body
// part. The only place where wounds are dealt.
#pragma once

#include <string>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/vocabulary.h"

namespace game {

constexpr double skillFumbleChance = 0.5;
constexpr double slipOnBloodChance = 0.5;
constexpr double painFumbleChance = 0.5;
constexpr float baseCounterChance = 0.1f;
constexpr float counterChancePerSkillAdvantage = 0.7f;
constexpr float counterFumbleChancePerSkillDeficit = 0.3f;
constexpr float bloodLossRatePerOpenWound = 0.1f;

// Refuses (returns the default result, drawing nothing more) for blocks, evasions and
// recoveries, for a dead participant and for an action no body part can perform.
ActionEventResult executeAttackActionEventOnBodyPart(entt::entity sourceCombatant, entt::entity combatant,
                                                     ActionEvent action, BodyPart bodyPartTarget);

// Content errors (a missing member or an unknown name) throw naming the file and action.
WoundType generateWoundForBodyPart(std::string actionString, BodyPart bodyPartTarget);
void deliverWound(entt::entity targetEntity, WoundType woundType, BodyPart bodyPartTarget);
BreakableBodyPart generateBreakableBodyPartForWoundType(WoundType woundType, BodyPart bodyPartTarget);
CombatantState generateStateChangeForActionEvent(entt::entity combatant, ActionEvent action);

void createEnvironmentEventsAfterCombat(const ActionEventResult& result);
void processActionSequence(entt::entity attacker, entt::entity defender, std::vector<ActionEvent> actions);

}  // namespace game
