#include "combat/animation_feedback.h"

#include <map>

#include <spdlog/spdlog.h>

#include "app/content.h"
#include "world/components.h"
#include "world/world_state.h"

namespace game {
namespace {

struct StateAnimation {
    const char* idleLoop;
    const char* description;  // as it reads in the diagnostics
};

// Entering one of these states swaps in its idle loop; leaving it restores the default.
// The other states leave the animation alone.
const std::map<CombatantState, StateAnimation> stateAnimations = {
    {CombatantState::OFF_BALANCE, {"combatant_confused", "confused default animation"}},
    {CombatantState::FALLING, {"combatant_confused", "falling default animation"}},
    {CombatantState::PINNED_TO_WALL, {"combatant_paralyzed", "pinned to wall animation"}},
    {CombatantState::VOMITING, {"combatant_vomiting", "vomiting animation"}},
    {CombatantState::PARALYZED, {"combatant_paralyzed", "paralyzed animation"}},
    {CombatantState::FLYING, {"combatant_flying", "flying animation"}},
    {CombatantState::UNABLE_TO_BREATHE, {"combatant_unable_to_breathe", "unable to breathe animation"}},
    {CombatantState::UNCONSCIOUS, {"combatant_unconscious", "unconscious animation"}},
    {CombatantState::STUNNED, {"combatant_stunned", "stunned animation"}},
};

}  // namespace

void updateAnimationsFromCombatResult(entt::entity entity, ActionEventResult result) {
    if (registry.get<CombatantComponent>(entity).isDead) return;
    auto& animations = registry.get<AnimationQueueComponent>(entity);
    if (!result.actionEventSuccessful) {
        SPDLOG_DEBUG("ANIMATION: Adding confused animation to combatant {}", entity);
        animations.animationQueue.push_back(animationsMap["combatant_confused"]);
    }
    // The last changed state in state order decides the idle loop.
    for (const auto& [state, entered] : result.resultingChangedStates) {
        const auto row = stateAnimations.find(state);
        if (row == stateAnimations.end()) continue;
        if (entered) {
            SPDLOG_DEBUG("ANIMATION: Adding {} to combatant {}", row->second.description, entity);
            animations.defaultAnimation = animationsMap[row->second.idleLoop];
        } else {
            SPDLOG_DEBUG("ANIMATION: removing {} from combatant {}", row->second.description, entity);
            animations.defaultAnimation = animationsMap["combatant_default"];
        }
    }
}

}  // namespace game
