// Attack resolution: what one offensive action of an attacker does to a defender's body
// part. The only place where wounds are dealt.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>
#include <magic_enum/magic_enum.hpp>

#include "core/components/creature.h"
#include "core/enum_map.h"
#include "core/vocabulary.h"

namespace game {

// The chances of an exchange, each a pure function of the two fighters under the rules in force
// (core/combat_rules.h); the resolution takes one draw on each. No chance: no draw is taken.
// The attacker fumbles for want of skill only against a more skilled defender.
std::optional<double> skillFumbleChance(const CombatantComponent& attacker, const CombatantComponent& defender);
// The attacker fumbles for pain only when even its least painful limb hurts more than the rules allow.
std::optional<double> painFumbleChance(DegreesOfPain lowestPain);
// A stunned, unconscious or paralysed defender cannot counter, nor can the attacker fumble against it.
bool cannotAnswer(const CombatantComponent& defender);
// The base chance, or one growing with the defender's skill advantage; none for a defender who cannot answer.
float counterChance(const CombatantComponent& attacker, const CombatantComponent& defender);
// A counter goes wrong with the attacker's skill advantage, never against a more skilled defender.
float counterFumbleChance(const CombatantComponent& attacker, const CombatantComponent& defender);

// Which states a combatant holds, by enumerator: kept before a change to tell what it changed,
// without copying the map.
using StatesHeld = std::array<bool, magic_enum::enum_count<CombatantState>()>;
StatesHeld statesHeld(const util::EnumMap<CombatantState, bool>& states);
// The states whose holding is not what it was, each with whether it holds now.
std::map<CombatantState, bool> changedStates(const StatesHeld& before, const util::EnumMap<CombatantState, bool>& after);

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
