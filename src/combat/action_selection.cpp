#include "combat/action_selection.h"

#include <algorithm>
#include <array>
#include <map>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "combat/rule_tables.h"
#include "core/components.h"
#include "core/vocabulary_tables.h"
#include "services/random.h"
#include "world/world_state.h"

namespace game {
namespace {

// A part hurting this much, or that has bled this much, can no longer act.
constexpr DegreesOfPain painLimit = DegreesOfPain::EXCRUCIATING_PAIN;
constexpr float bloodLossLimit = 4.0f;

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

// Indexed by body part; a part the combatant does not have (NONE) is not usable.
using UsableParts = std::array<bool, magic_enum::enum_count<BodyPart>()>;

bool& at(UsableParts& usable, BodyPart part) { return usable[static_cast<std::size_t>(part)]; }

UsableParts usableBodyParts(const CombatantComponent& combatant) {
    UsableParts usable{};
    for (int value = static_cast<int>(BodyPart::HEAD); value <= static_cast<int>(BodyPart::RIGHT_LEG); ++value) {
        const auto part = static_cast<BodyPart>(value);
        const auto& pains = combatant.painLevels.at(part);
        if (pains.empty()) {
            at(usable, part) = true;
            continue;
        }
        const auto pain = *std::max_element(pains.begin(), pains.end());
        const auto lost = combatant.totalBloodLoss.find(part);
        const float bloodLoss = lost == combatant.totalBloodLoss.end() ? 0.0f : lost->second;
        at(usable, part) = pain < painLimit && bloodLoss < bloodLossLimit;
        if (at(usable, part)) {
            SPDLOG_DEBUG("Body part {} is usable. Pain level: {}, Blood loss: {}", magic_enum::enum_name(part),
                         magic_enum::enum_name(pain), bloodLoss);
        }
    }
    return usable;
}

// The catalogue's answers by action, worked out again whenever the catalogue is not the one
// they were worked out from: asking it for each action of each pool searched it every time.
struct ActionKind {
    bool evasive;
    bool defensive;
    bool recovery;
};

const std::vector<ActionKind>& actionKinds() {
    thread_local decltype(actionEventCatalogue) seen;
    thread_local std::vector<ActionKind> kinds;
    if (kinds.empty() || seen != actionEventCatalogue) {
        seen = actionEventCatalogue;
        kinds.clear();
        for (std::size_t value = 0; value < magic_enum::enum_count<ActionEvent>(); ++value) {
            const auto action = static_cast<ActionEvent>(value);
            kinds.push_back({isActionEvasive(action), isActionDefensive(action), isActionRecovery(action)});
        }
    }
    return kinds;
}

bool isUnneeded(const CombatantComponent& combatant, ActionEvent action, const std::vector<ActionKind>& kinds) {
    const auto& kind = kinds.at(static_cast<std::size_t>(action));
    if (kind.evasive || kind.defensive) return true;
    if (!kind.recovery) return false;
    const auto& needs = recoveryNeededWhen.at(action);
    return std::none_of(needs.begin(), needs.end(), [&](CombatantState state) { return holds(combatant, state); });
}

}  // namespace

std::vector<ActionEvent> generateActionEventPoolForCombatant(entt::entity combatant) {
    const auto& cc = registry.get<CombatantComponent>(combatant);
    const auto& name = registry.get<InfoComponent>(combatant).name;
    auto usable = usableBodyParts(cc);

    // Each action is in the pool once, in the order of the enumeration: a flag per action.
    constexpr auto actionCount = magic_enum::enum_count<ActionEvent>();
    std::array<bool, actionCount> inPool{};
    const auto flag = [&](ActionEvent action) -> bool& { return inPool[static_cast<std::size_t>(action)]; };
    // The tables are walked alongside the enumeration, both in its order, instead of searched per action.
    auto needs = needsSpecificBodyPartForActionMap.cbegin();
    auto possible = possibleBodyPartsForActionEventMap.cbegin();
    const std::vector<BodyPart> noParts;
    for (int value = 0; value < static_cast<int>(actionCount); ++value) {
        const auto action = static_cast<ActionEvent>(value);
        while (needs != needsSpecificBodyPartForActionMap.cend() && needs->first < action) ++needs;
        if (needs == needsSpecificBodyPartForActionMap.cend() || needs->first != action || !needs->second) {
            flag(action) = true;
            continue;
        }
        while (possible != possibleBodyPartsForActionEventMap.cend() && possible->first < action) ++possible;
        const bool listed = possible != possibleBodyPartsForActionEventMap.cend() && possible->first == action;
        const auto& parts = listed ? possible->second : noParts;
        if (parts.empty() && !isActionEvasive(action) && !isActionDefensive(action)) {
            SPDLOG_DEBUG("- No usable body parts for offensive action {}, removing from action event pool for entity {}",
                         magic_enum::enum_name(action), name);
            continue;
        }
        if (std::any_of(parts.begin(), parts.end(), [&](BodyPart part) { return at(usable, part); })) flag(action) = true;
    }

    for (const auto& [state, active] : cc.applicableStates) {
        if (!active) continue;
        const auto invalids = invalidActionEventsForStateMap.find(state);
        if (invalids == invalidActionEventsForStateMap.end()) continue;
        for (const auto invalid : invalids->second) {
            if (static_cast<std::size_t>(invalid) >= actionCount || !flag(invalid)) continue;
            SPDLOG_DEBUG("Removing action event {} from pool due to state {}. Cause: invalid action",
                         magic_enum::enum_name(invalid), magic_enum::enum_name(state));
            flag(invalid) = false;
        }
    }

    flag(ActionEvent::NONE) = false;
    flag(ActionEvent::WIELD_WEAPON_IN_INVENTORY) = false;
    flag(ActionEvent::PICK_UP_WEAPON) = false;
    std::vector<ActionEvent> pool;
    pool.reserve(actionCount);
    for (std::size_t value = 0; value < actionCount; ++value) {
        if (inPool[value]) pool.push_back(static_cast<ActionEvent>(value));
    }
    return pool;
}

ActionEvent decideNextAction(entt::entity combatant) {
    auto pool = generateActionEventPoolForCombatant(combatant);
    const auto& cc = registry.get<CombatantComponent>(combatant);
    const auto& name = registry.get<InfoComponent>(combatant).name;
    const auto& kinds = actionKinds();
    pool.erase(std::remove_if(pool.begin(), pool.end(), [&](ActionEvent action) { return isUnneeded(cc, action, kinds); }),
               pool.end());
    for (const auto action : pool) {
        SPDLOG_DEBUG("-- Action in final (offensive) pool for entity {}: {}", name, magic_enum::enum_name(action));
    }
    if (pool.empty()) {
        SPDLOG_DEBUG("Attack action pool is empty for combatant {}", name);
        return ActionEvent::NONE;
    }
    const int index = rng::uniformInt(0, static_cast<int>(pool.size()) - 1);
    return pool[static_cast<std::size_t>(index)];
}

bool calculateOffensiveOrDefensive(entt::entity) { return false; }

std::vector<ActionEvent> filterDefensiveActionsForCombatant(entt::entity) { return {}; }

std::vector<ActionEvent> filterOffensiveActionsForCombatant(entt::entity) { return {}; }

}  // namespace game
