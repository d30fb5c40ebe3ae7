// Creature records: hit points, what the creature is doing, its combat body and its inventory.
#pragma once

#include <map>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/vocabulary.h"

// Plain data attached to a creature, with no behaviour beyond default values. The combat record's
// defaults come from two helpers that fill its maps with an entry for each enumerator, so wounds,
// pain levels and states can be looked up without first checking for the key.
enum class WorkerState : int { IDLE = 0, MOVING_TO_LOCATION = 1, WORKING = 2, FIGHTING = 3 };

struct HPComponent {
    float currentHP = 0;
    float maxHP = 1.0f;
};

struct EntityStateComponent {
    bool isInspired = false;
    bool isDead = false;
    WorkerState workerState = WorkerState::IDLE;
    float moveTimer = 0;
    float moveTickLength = 0.5f;
    float idleActivityTimer = 0;
    float idleActivityTickLength = 30.0f;
};

namespace detail {
template <typename Value>
std::map<game::BodyPart, Value> perBodyPart() {
    std::map<game::BodyPart, Value> out;
    // Steps through the integer values from HEAD to RIGHT_LEG, so the enumerators must stay
    // contiguous with these two at the ends; a part placed outside them would get no entry.
    for (int part = static_cast<int>(game::BodyPart::HEAD); part <= static_cast<int>(game::BodyPart::RIGHT_LEG); ++part) {
        out[static_cast<game::BodyPart>(part)] = {};
    }
    return out;
}
inline std::map<game::CombatantState, bool> allStatesOff() {
    std::map<game::CombatantState, bool> out;
    for (int s = static_cast<int>(game::CombatantState::ERROR); s <= static_cast<int>(game::CombatantState::FLYING); ++s) {
        out[static_cast<game::CombatantState>(s)] = false;
    }
    return out;
}
}  // namespace detail

struct CombatantComponent {
    // Const members remove the struct's assignment operators: a combatant can be copy-constructed
    // but not assigned over.
    const float ACTION_TICKS_PER_SECOND = 1.0f;
    const float ACTION_TICKS_CONSUMED_FOR_TURN = 2.0f;
    bool isArmed = false;
    bool isDead = false;
    bool canAttack = true;
    std::map<game::BodyPart, std::vector<game::WoundType>> wounds = detail::perBodyPart<std::vector<game::WoundType>>();
    // Starts empty, unlike wounds: a part without an entry has to be handled, and operator[] would
    // insert one at zero.
    std::map<game::BodyPart, float> totalBloodLoss;
    std::map<game::BodyPart, float> bloodLossRatePerSecond;
    std::map<game::BodyPart, std::vector<game::DegreesOfPain>> painLevels =
        detail::perBodyPart<std::vector<game::DegreesOfPain>>();
    std::map<game::BodyPart, float> woundSeverity;
    std::map<game::BreakableBodyPart, float> breakableBodyPartDamageSeverity;
    std::map<game::CombatantState, bool> applicableStates = detail::allStatesOff();
    std::map<game::CombatantState, float> stateDuration;
    float combatSkillLevel = 0;
    float actionTicksStored = 0;
    std::vector<entt::entity> listOfTargets;
};

struct InventoryComponent {
    std::vector<entt::entity> items;
};
