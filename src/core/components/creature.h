// Creature records: hit points, what the creature is doing, its combat body and its inventory.
#pragma once

#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/enum_map.h"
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
util::EnumMap<game::BodyPart, Value> perBodyPart() {
    util::EnumMap<game::BodyPart, Value> out;
    for (int part = static_cast<int>(game::BodyPart::HEAD); part <= static_cast<int>(game::BodyPart::RIGHT_LEG); ++part) {
        out[static_cast<game::BodyPart>(part)] = {};
    }
    return out;
}
inline util::EnumMap<game::CombatantState, bool> allStatesOff() {
    util::EnumMap<game::CombatantState, bool> out;
    for (int s = static_cast<int>(game::CombatantState::ERROR); s <= static_cast<int>(game::CombatantState::FLYING); ++s) {
        out[static_cast<game::CombatantState>(s)] = false;
    }
    return out;
}
}  // namespace detail

// The body's maps are keyed by the combat vocabulary and held in place (util::EnumMap): they are
// read every step and copied whenever a saved world is put back.
struct CombatantComponent {
    const float ACTION_TICKS_PER_SECOND = 1.0f;
    const float ACTION_TICKS_CONSUMED_FOR_TURN = 2.0f;
    bool isArmed = false;
    bool isDead = false;
    bool canAttack = true;
    util::EnumMap<game::BodyPart, std::vector<game::WoundType>> wounds = detail::perBodyPart<std::vector<game::WoundType>>();
    util::EnumMap<game::BodyPart, float> totalBloodLoss;
    util::EnumMap<game::BodyPart, float> bloodLossRatePerSecond;
    util::EnumMap<game::BodyPart, std::vector<game::DegreesOfPain>> painLevels =
        detail::perBodyPart<std::vector<game::DegreesOfPain>>();
    util::EnumMap<game::BodyPart, float> woundSeverity;
    util::EnumMap<game::BreakableBodyPart, float> breakableBodyPartDamageSeverity;
    util::EnumMap<game::CombatantState, bool> applicableStates = detail::allStatesOff();
    util::EnumMap<game::CombatantState, float> stateDuration;
    float combatSkillLevel = 0;
    float actionTicksStored = 0;
    std::vector<entt::entity> listOfTargets;
};

struct InventoryComponent {
    std::vector<entt::entity> items;
};
