// Attack resolution: what one offensive action of an attacker does to a defender's body
// part. The only place where wounds are dealt.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>
#include <magic_enum/magic_enum.hpp>

#include "core/vocabulary.h"

namespace game {

constexpr double skillFumbleChance = 0.5;
constexpr double slipOnBloodChance = 0.5;
constexpr double painFumbleChance = 0.5;
constexpr float baseCounterChance = 0.1f;
constexpr float counterChancePerSkillAdvantage = 0.7f;
constexpr float counterFumbleChancePerSkillDeficit = 0.3f;
constexpr float bloodLossRatePerOpenWound = 0.1f;

// Which states a combatant holds, by enumerator: kept before a change to tell what it changed,
// without copying the map.
using StatesHeld = std::array<bool, magic_enum::enum_count<CombatantState>()>;
StatesHeld statesHeld(const std::map<CombatantState, bool>& states);
// The states whose holding is not what it was, each with whether it holds now.
std::map<CombatantState, bool> changedStates(const StatesHeld& before, const std::map<CombatantState, bool>& after);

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
