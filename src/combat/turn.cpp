#include "combat/turn.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "combat/animation_feedback.h"
#include "combat/attack_resolution.h"
#include "combat/combatant_state.h"
#include "combat/narration.h"
#include "combat/rule_tables.h"
#include "combat/traced_draws.h"
#include "core/components.h"
#include "core/draw_trace.h"
#include "core/vocabulary_tables.h"
#include "services/events.h"
#include "services/random.h"
#include "world/world_state.h"

namespace game {
namespace {

using enum ActionEvent;

// Resolved as attacks. THRUST_PARRY is among them and is refused by the resolution as a block.
const std::set<ActionEvent> resolvedActions = {
    NORMAL_STRIKE_RICHOCHET, NORMAL_STRIKE_GLANCING_BLOW, NORMAL_STRIKE_INFICT_DAMAGE, THRUST_PARRY,
    THRUST_GLANCING_BLOW, THRUST_INFICT_DAMAGE, STRIKE_PUNCH_JAB, STRIKE_PUNCH_HOOK, STRIKE_PUNCH_UPPERCUT,
    STRIKE_PUNCH_OVERHAND, STRIKE_HEADBUTT, STRIKE_ELBOW, STRIKE_KNEE, STRIKE_KICK, GRAPPLE_BEAR_HUG,
    GRAPPLE_TAKEDOWN, GRAPPLE_THROW_OFF_BALANCE, SUBMISSION_HOLD_CHOKEHOLD, SUBMISSION_HOLD_STRANGLEHOLD,
    SUBMISSION_HOLD_ARMLOCK, SUBMISSION_HOLD_LEGLOCK, SUBMISSION_HOLD_SMALL_JOINT_MANIPULATION,
    SUBMISSION_HOLD_SPINAL_LOCK, SUBMISSION_HOLD_WRIST_LOCK, PIN_CONTROL_AFFIX_TO_GROUND, PIN_CONTROL_AFFIX_TO_WALL,
    PIN_CONTROL_TURNOVER, PIN_CONTROL_REVERSAL_SWEEP,
};

// These act only as the defender's counter inside an attack's resolution.
const std::set<ActionEvent> counterOnlyActions = {
    BLOCK_SHIELD, BLOCK_PARRY, EVADE_DUCK, EVADE_ROLL, BLOCK_GATHERED_ARMS, BLOCK_COVER_UP, EVADE_SLIP,
    EVADE_JUMP_AWAY, PIN_CONTROL_ESCAPE,
};

// A recovery always succeeds: it clears its state; recalibration may set it again.
const std::map<ActionEvent, CombatantState> stateClearedByRecovery = {
    {RECOVER_STAND_UP, CombatantState::ON_GROUND},
    {RECOVER_AIRWAY, CombatantState::UNABLE_TO_BREATHE},
    {RECOVER_FROM_STUN, CombatantState::STUNNED},
    {RECOVER_CONSCIOUSNESS, CombatantState::UNCONSCIOUS},
    {RECOVER_FROM_PARALYSIS, CombatantState::PARALYZED},
    {RECOVER_BALANCE, CombatantState::OFF_BALANCE},
};

bool isAttack(ActionEvent action) {
    for (const auto& [category, actions] : actionEventCatalogue) {
        if (category != ActionEventCategory::RECOVERY && isActionInCategory(action, category)) return true;
    }
    return false;
}

// The body part aimed at: drawn from the action's targets, NONE for a non-attack.
BodyPart chooseTarget(ActionEvent action) {
    if (!isAttack(action)) return BodyPart::NONE;
    const auto& parts = actionEventToBodyPartTargetMap[action];
    SPDLOG_DEBUG("-- Size of valid body parts for action {} is {}", magic_enum::enum_name(action), parts.size());
    // Drawn even without a target, so an empty row does not shift later draws.
    const int index = rng::uniformInt(0, std::max(static_cast<int>(parts.size()) - 1, 0));
    if (auto* r = trace::recorder()) {
        traced::pick(*r, trace::Decision::TARGET, {}, std::string(magic_enum::enum_name(action)), index, traced::names(parts));
    }
    if (parts.empty()) {
        SPDLOG_DEBUG("No valid body parts for action {}", magic_enum::enum_name(action));
        return BodyPart::NONE;
    }
    return parts[static_cast<std::size_t>(index)];
}

ActionEventResult resolveAttack(ActionEvent action, entt::entity attacker, entt::entity defender, BodyPart target) {
    // Announced before it is resolved, so the exchange that kills counts towards the fight it ends.
    event::dispatcher.trigger(event::CombatEvent{attacker, defender, action});
    const auto result = executeAttackActionEventOnBodyPart(attacker, defender, action, target);
    generateMessagesForActionEvent(attacker, defender, result);
    updateAnimationsForCombatant(defender, result);
    updateAnimationsForCombatant(attacker, result);
    return result;
}

void recover(entt::entity fighter, CombatantState cleared) {
    auto& combatant = registry.get<CombatantComponent>(fighter);
    const auto before = statesHeld(combatant.applicableStates);
    combatant.applicableStates[cleared] = false;
    recalibrateCombatantState(fighter);
    // Death clears the states; the death line is the last word about the fighter.
    if (combatant.isDead) return;
    generateMessagesForStateChange(fighter, changedStates(before, combatant.applicableStates));
}

}  // namespace

TurnObserver turnObserver;

void handleOneTurnCombatForTwoEntities(ActionEvent action, entt::entity attacker, entt::entity defender) {
    const auto target = chooseTarget(action);
    ActionEventResult result;
    if (resolvedActions.contains(action)) {
        result = resolveAttack(action, attacker, defender, target);
    } else if (counterOnlyActions.contains(action)) {
        SPDLOG_DEBUG("Action {} ignored - will be handled in the reaction", magic_enum::enum_name(action));
    } else if (const auto recovery = stateClearedByRecovery.find(action); recovery != stateClearedByRecovery.end()) {
        recover(attacker, recovery->second);
    } else {
        SPDLOG_WARN("[ECS] Unhandled action event {}", magic_enum::enum_name(action));
    }
    if (turnObserver) turnObserver(action, attacker, defender, result);
}

}  // namespace game
