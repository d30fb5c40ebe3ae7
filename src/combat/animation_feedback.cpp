/*
 * Turns the result of an exchange into animation changes on the attacked combatant. A failed
 * attack queues an animation, while a changed state replaces the default one, so a single result
 * can do both. The table maps a state to its loop: entering picks the row's animation, and leaving
 * falls back to the common default. Nothing is remembered between calls; the outcome rests on the
 * result passed in and on the entity's components.
 */
#include "combat/animation_feedback.h"

#include <map>
#include <string>

#include <spdlog/spdlog.h>

#include "content/content.h"
#include "core/components.h"
#include "world/world_state.h"

namespace game {
namespace {

struct StateAnimation {
    std::string animation;    // idle loop while the state holds
    std::string description;  // how the debug lines name it
};

// Leaving any of these states returns the idle loop to "combatant_default"; the
// states without a row (COMBAT_READY, ON_GROUND, BLEEDING) change no animation.
const std::map<CombatantState, StateAnimation> stateAnimationMap = {
    {CombatantState::OFF_BALANCE, {"combatant_confused", "confused default"}},
    {CombatantState::FALLING, {"combatant_confused", "falling default"}},
    {CombatantState::PINNED_TO_WALL, {"combatant_paralyzed", "pinned to wall"}},
    {CombatantState::VOMITING, {"combatant_vomiting", "vomiting"}},
    {CombatantState::PARALYZED, {"combatant_paralyzed", "paralyzed"}},
    {CombatantState::FLYING, {"combatant_flying", "flying"}},
    {CombatantState::UNABLE_TO_BREATHE, {"combatant_unable_to_breathe", "unable to breathe"}},
    {CombatantState::UNCONSCIOUS, {"combatant_unconscious", "unconscious"}},
    {CombatantState::STUNNED, {"combatant_stunned", "stunned"}},
};

void applyStateChange(entt::entity entity, AnimationQueueComponent& animations, CombatantState state, bool entered) {
    const auto row = stateAnimationMap.find(state);
    // States without a row end here, so they neither set nor reset the loop.
    if (row == stateAnimationMap.end()) return;
    if (entered) {
        SPDLOG_DEBUG("ANIMATION: Adding {} animation to combatant {}", row->second.description, entity);
        animations.defaultAnimation = animationsMap[row->second.animation];
    } else {
        SPDLOG_DEBUG("ANIMATION: removing {} animation from combatant {}", row->second.description, entity);
        animations.defaultAnimation = animationsMap["combatant_default"];
    }
}

}  // namespace

void updateAnimationsFromCombatResult(entt::entity entity, const game::ActionEventResult& result) {
    const auto* combatant = registry.try_get<CombatantComponent>(entity);
    auto* animations = registry.try_get<AnimationQueueComponent>(entity);
    // A missing component is reported and skipped, whereas registry.get would require both to
    // exist.
    if (combatant == nullptr || animations == nullptr) {
        SPDLOG_WARN("ANIMATION: entity {} is not an animated combatant", entity);
        return;
    }
    if (combatant->isDead) return;
    if (!result.actionEventSuccessful) {
        SPDLOG_DEBUG("ANIMATION: Adding confused animation to combatant {}", entity);
        animations->animationQueue.push_back(animationsMap["combatant_confused"]);
    }
    // In state order, so the last changed state decides the idle loop.
    for (const auto& [state, entered] : result.resultingChangedStates) {
        // For two changed states that both have a row, entering the first and leaving the second
        // ends with the default loop; leaving the first and entering the second ends with the
        // second one's loop.
        applyStateChange(entity, *animations, state, entered);
    }
}

void updateAnimationsForCombatant(entt::entity, const game::ActionEventResult&) {}

}  // namespace game
