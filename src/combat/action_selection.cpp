#include "combat/action_selection.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <map>
#include <string>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "combat/rule_tables.h"
#include "combat/traced_draws.h"
#include "core/combat_rules.h"
#include "core/components.h"
#include "core/draw_trace.h"
#include "core/vocabulary_tables.h"
#include "services/random.h"
#include "world/world_state.h"

namespace game {
namespace {

// A recovery is only chosen while one of these states calls for it.
const std::map<ActionEvent, std::vector<CombatantState>> recoveryNeededWhen = {
    {ActionEvent::RECOVER_STAND_UP, {CombatantState::ON_GROUND, CombatantState::PINNED_TO_WALL}},
    {ActionEvent::RECOVER_AIRWAY, {CombatantState::UNABLE_TO_BREATHE, CombatantState::VOMITING}},
    {ActionEvent::RECOVER_FROM_STUN, {CombatantState::STUNNED}},
    {ActionEvent::RECOVER_CONSCIOUSNESS, {CombatantState::UNCONSCIOUS}},
    {ActionEvent::RECOVER_FROM_PARALYSIS, {CombatantState::PARALYZED}},
    {ActionEvent::RECOVER_BALANCE, {CombatantState::OFF_BALANCE, CombatantState::FALLING}},
};

bool holds(const CombatantComponent& combatant, CombatantState state) {
    const auto found = combatant.applicableStates.find(state);
    return found != combatant.applicableStates.end() && found->second;
}

// An action's numeric value doubles as its bit position, so ActionEvent must count up from 0
// without gaps; a value at or above the count would have no bit.
constexpr auto actionCount = magic_enum::enum_count<ActionEvent>();
using ActionSet = std::bitset<actionCount>;
// Bit per body part value.
using PartSet = std::uint32_t;
// Shifting a 32-bit value by 32 or more is undefined, so bit() needs part values below 32.
static_assert(magic_enum::enum_count<BodyPart>() <= 32);

PartSet bit(BodyPart part) { return PartSet{1} << static_cast<unsigned>(part); }

// The parts whose worst pain and blood loss still let them act (the rules' unusableBodyPart limits).
PartSet usableBodyParts(const CombatantComponent& combatant) {
    const bool debugging = spdlog::should_log(spdlog::level::debug);
    PartSet usable = 0;
    for (int value = static_cast<int>(BodyPart::HEAD); value <= static_cast<int>(BodyPart::RIGHT_LEG); ++value) {
        const auto part = static_cast<BodyPart>(value);
        const auto& pains = combatant.painLevels.at(part);
        if (pains.empty()) {
            usable |= bit(part);
            continue;
        }
        const auto pain = *std::max_element(pains.begin(), pains.end());
        const auto lost = combatant.totalBloodLoss.find(part);
        const float bloodLoss = lost == combatant.totalBloodLoss.end() ? 0.0f : lost->second;
        if (pain < combatRules.unusableBodyPartPain && bloodLoss < combatRules.unusableBodyPartBloodLoss) {
            usable |= bit(part);
            if (debugging) {
                SPDLOG_DEBUG("Body part {} is usable. Pain level: {}, Blood loss: {}", magic_enum::enum_name(part),
                             magic_enum::enum_name(pain), bloodLoss);
            }
        }
    }
    return usable;
}

// The rule tables a pool reads, as flat sets by action and state, worked out on first use:
// a pool is drawn twice an exchange, and the tables do not change once main runs.
struct PoolRules {
    ActionSet needsNoPart;                      // available whatever the body's state
    std::array<PartSet, actionCount> limbs{};   // otherwise, while one of these parts is usable
    std::array<ActionSet, 32> usingPart{};      // by part: the actions it lets through
    ActionSet evasiveOrDefensive;
    ActionSet recovery;
    std::array<ActionSet, magic_enum::enum_count<CombatantState>()> forbiddenIn{};
    ActionSet neverInPool;
    ActionSet offensiveWithoutLimbs;  // needs a body part and lists none
};

PoolRules buildPoolRules() {
    PoolRules rules;
    for (std::size_t value = 0; value < actionCount; ++value) {
        const auto action = static_cast<ActionEvent>(value);
        const auto needs = needsSpecificBodyPartForActionMap.find(action);
        if (needs == needsSpecificBodyPartForActionMap.end() || !needs->second) rules.needsNoPart.set(value);
        const auto parts = possibleBodyPartsForActionEventMap.find(action);
        if (parts != possibleBodyPartsForActionEventMap.end()) {
            for (const auto part : parts->second) {
                rules.limbs[value] |= bit(part);
                rules.usingPart[static_cast<std::size_t>(part)].set(value);
            }
        }
        rules.evasiveOrDefensive.set(value, isActionEvasive(action) || isActionDefensive(action));
        rules.offensiveWithoutLimbs.set(value, !rules.needsNoPart.test(value) && rules.limbs[value] == 0 &&
                                                   !rules.evasiveOrDefensive.test(value));
        rules.recovery.set(value, isActionRecovery(action));
    }
    for (const auto& [state, invalids] : invalidActionEventsForStateMap) {
        const auto index = magic_enum::enum_index(state);
        if (!index) continue;
        for (const auto invalid : invalids) {
            if (static_cast<std::size_t>(invalid) < actionCount) rules.forbiddenIn[*index].set(static_cast<std::size_t>(invalid));
        }
    }
    for (const auto action : {ActionEvent::NONE, ActionEvent::WIELD_WEAPON_IN_INVENTORY, ActionEvent::PICK_UP_WEAPON}) {
        rules.neverInPool.set(static_cast<std::size_t>(action));
    }
    return rules;
}

const PoolRules& poolRules() {
    // Built on the first call and not refreshed afterwards: that call must come after the rule
    // maps are filled, and later changes to them have no effect here.
    static const PoolRules rules = buildPoolRules();
    return rules;
}

// A recovery is worth taking only while a state it answers holds.
bool isNeeded(const CombatantComponent& combatant, ActionEvent recovery) {
    // at() throws for a recovery without a row, so a new recovery action needs a row in
    // recoveryNeededWhen before it can enter a pool.
    const auto& needs = recoveryNeededWhen.at(recovery);
    return std::any_of(needs.begin(), needs.end(), [&](CombatantState state) { return holds(combatant, state); });
}

ActionSet poolOf(const CombatantComponent& cc, const std::string& name) {
    const auto& rules = poolRules();
    const auto usable = usableBodyParts(cc);
    // Asked once: a line that is not written still looks the logger up.
    const bool debugging = spdlog::should_log(spdlog::level::debug);
    if (debugging) {
        for (std::size_t value = 0; value < actionCount; ++value) {
            if (!rules.offensiveWithoutLimbs.test(value)) continue;
            SPDLOG_DEBUG("- No usable body parts for offensive action {}, removing from action event pool for entity {}",
                         magic_enum::enum_name(static_cast<ActionEvent>(value)), name);
        }
    }
    // An action is in while any part it may use is usable.
    ActionSet pool = rules.needsNoPart;
    for (auto parts = usable; parts != 0; parts &= parts - 1) pool |= rules.usingPart[std::countr_zero(parts)];
    for (const auto& [state, active] : cc.applicableStates) {
        const auto index = magic_enum::enum_index(state);
        if (!active || !index) continue;
        const auto removed = pool & rules.forbiddenIn[*index];
        if (removed.none()) continue;
        for (std::size_t value = 0; debugging && value < actionCount; ++value) {
            if (removed.test(value)) {
                SPDLOG_DEBUG("Removing action event {} from pool due to state {}. Cause: invalid action",
                             magic_enum::enum_name(static_cast<ActionEvent>(value)), magic_enum::enum_name(state));
            }
        }
        pool &= ~removed;
    }
    return pool & ~rules.neverInPool;
}

std::vector<ActionEvent> listOf(const ActionSet& set) {
    static_assert(actionCount <= 64, "a set of actions reads as one 64-bit word");
    std::vector<ActionEvent> actions;
    actions.reserve(set.count());
    for (auto bits = set.to_ullong(); bits != 0; bits &= bits - 1) {
        actions.push_back(static_cast<ActionEvent>(std::countr_zero(bits)));
    }
    return actions;
}

}  // namespace

std::vector<ActionEvent> generateActionEventPoolForCombatant(entt::entity combatant) {
    return listOf(poolOf(registry.get<CombatantComponent>(combatant), registry.get<InfoComponent>(combatant).name));
}

ActionEvent decideNextAction(entt::entity combatant) {
    const auto& cc = registry.get<CombatantComponent>(combatant);
    const auto& name = registry.get<InfoComponent>(combatant).name;
    // Choosing the action is where a fighter's turn begins.
    if (auto* r = trace::recorder()) r->beginTurn(name);
    const auto& rules = poolRules();
    auto chosen = poolOf(cc, name) & ~rules.evasiveOrDefensive;
    const auto recoveries = chosen & rules.recovery;
    for (std::size_t value = 0; value < actionCount; ++value) {
        if (recoveries.test(value) && !isNeeded(cc, static_cast<ActionEvent>(value))) chosen.reset(value);
    }
    const auto pool = listOf(chosen);
    if (spdlog::should_log(spdlog::level::debug)) {
        for (const auto action : pool) {
            SPDLOG_DEBUG("-- Action in final (offensive) pool for entity {}: {}", name, magic_enum::enum_name(action));
        }
    }
    if (pool.empty()) {
        SPDLOG_DEBUG("Attack action pool is empty for combatant {}", name);
        return ActionEvent::NONE;
    }
    const int index = rng::uniformInt(0, static_cast<int>(pool.size()) - 1);
    if (auto* r = trace::recorder()) traced::pick(*r, trace::Decision::ACTION, name, {}, index, traced::names(pool));
    return pool[static_cast<std::size_t>(index)];
}

bool calculateOffensiveOrDefensive(entt::entity) { return false; }

std::vector<ActionEvent> filterDefensiveActionsForCombatant(entt::entity) { return {}; }

std::vector<ActionEvent> filterOffensiveActionsForCombatant(entt::entity) { return {}; }

}  // namespace game
