#include "combat/attack_resolution.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "combat/action_selection.h"
#include "combat/animation_feedback.h"
#include "combat/combatant_state.h"
#include "combat/rule_tables.h"
#include "combat/tile_movement.h"
#include "combat/traced_draws.h"
#include "content/content.h"
#include "core/combat_rules.h"
#include "core/components.h"
#include "core/components/wound_history.h"
#include "core/draw_trace.h"
#include "core/vocabulary_tables.h"
#include "services/events.h"
#include "services/random.h"
#include "world/world_state.h"

// One exchange takes its random draws in this order, so a seeded fight replays exactly:
//  1. skill fumble (Bernoulli), only when the defender is the more skilled;
//  2. slip on blood (Bernoulli), only when the defender's tile holds blood; it replaces draw 1;
//  3. the attacker's limb (uniform index over the action's limbs), always;
//  4. pain fumble (Bernoulli), only when even the attacker's least painful limb hurts
//     more than the rules allow (MODERATE_PAIN as built);
//  5. the wound (uniform float), unless the action's wound list is empty;
//  6. the counter action (uniform index), only when the defender has one available;
//  7. the counter roll (uniform float), always;
//  8. the counter's own fumble (uniform float), only when the counter roll succeeded;
//  then, only when a wound lands: one float per inner-part candidate until one breaks,
//  one float for the state change, and the Bernoulli trials of the state it applies.
// The sidestep of a successful evasive counter draws its directions between 8 and the wound.

namespace game {
namespace {

const char* const woundsFile = "combat_attack_wounds_map.json";
const char* const statesFile = "combat_action_to_state_map.json";

// The name must match an enumerator exactly, case included. The runtime_error thrown here is not a
// JSON exception, so readingContent lets it through unchanged.
template <typename Enum>
Enum parseName(const std::string& name, const char* file, const std::string& action) {
    const auto value = magic_enum::enum_cast<Enum>(name);
    if (!value) {
        throw std::runtime_error(
            fmt::format("{}: {}: \"{}\" is not a {}", file, action, name, magic_enum::enum_type_name<Enum>()));
    }
    return *value;
}

// Re-throws a JSON error naming the content file and the action being read.
template <typename Step>
auto readingContent(const char* file, const std::string& action, Step step) {
    // Catches what at() and get() throw for a missing key or a value of the wrong type; otherwise
    // the step's result is passed on as it is.
    try {
        return step();
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(fmt::format("{}: {}: {}", file, action, e.what()));
    }
}

// An action's wound list read into plain values once for the content of a generation
// (init::contentGeneration), instead of from the JSON at every exchange. Reading stops at the first
// entry that does not read; its fault is thrown where a roll reaches it, or at once when the list
// itself is missing, just as reading the JSON during the roll would.
struct WoundEntry {
    float chance;
    WoundType type;
    std::string name;
};

struct WoundList {
    bool found = false;  // the action and its list are there
    std::size_t size = 0;  // entries in the file
    std::vector<WoundEntry> entries;  // the ones that read, from the first
    std::exception_ptr fault;  // why the next one, or the list, did not read
};

WoundList readWounds(const std::string& action) {
    WoundList list;
    try {
        readingContent(woundsFile, action, [&] {
            const auto& wounds = combatAttackWoundsJSON.at(action).at("woundTypes");
            list.found = true;
            list.size = wounds.size();
            for (const auto& element : wounds) {
                const float chance = element.at("chance").get<float>();
                auto name = element.at("type").get<std::string>();
                const auto type = parseName<WoundType>(name, woundsFile, action);
                list.entries.push_back({chance, type, std::move(name)});
            }
        });
    } catch (...) {
        list.fault = std::current_exception();
    }
    return list;
}

// An action's state changes, likewise: members in the order the JSON library keeps them (by name).
// A name that is no state is only a fault when a roll lands on it.
struct StateEntry {
    float chance;
    std::string name;
    std::optional<CombatantState> state;
};

struct StateList {
    bool found = false;
    std::vector<StateEntry> entries;
    std::exception_ptr fault;
};

StateList readStates(const std::string& action) {
    StateList list;
    try {
        readingContent(statesFile, action, [&] {
            const auto& member = combatActionToStateJSON.at(action);
            list.found = true;
            for (const auto& [stateName, value] : member.items()) {
                const float chance = value.at("chance").get<float>();
                list.entries.push_back({chance, stateName, magic_enum::enum_cast<CombatantState>(stateName)});
            }
        });
    } catch (...) {
        list.fault = std::current_exception();
    }
    return list;
}

// Each action's list as `read` gives it, read again once the content generation has moved on.
template <typename List, List (*read)(const std::string&)>
const List& readOnce(const std::string& action) {
    static std::map<std::string, List, std::less<>> lists;
    static std::uint64_t generation = 0;
    if (generation != init::contentGeneration()) {
        lists.clear();
        generation = init::contentGeneration();
    }
    auto found = lists.find(action);
    if (found == lists.end()) found = lists.emplace(action, read(action)).first;
    return found->second;
}

bool holds(const CombatantComponent& cc, CombatantState state) {
    const auto found = cc.applicableStates.find(state);
    return found != cc.applicableStates.end() && found->second;
}

// The name of the last blood-named thing on the tile under a position; splatters are
// listed with the tile's liquids, anything else with its entities.
std::optional<std::string> bloodUnder(const LocationComponent& where) {
    const auto column = static_cast<long>(where.x);
    const auto row = static_cast<long>(where.y);
    if (column < 0 || row < 0 || column >= static_cast<long>(map.size()) ||
        row >= static_cast<long>(map[static_cast<std::size_t>(column)].size())) {
        return std::nullopt;
    }
    // Read through the const registry: looking must not count as changing the tile.
    const auto& world = std::as_const(registry);
    const auto* tile = world.try_get<TileComponent>(map[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)]);
    if (tile == nullptr) return std::nullopt;
    std::optional<std::string> liquid;
    for (const auto* list : {&tile->entitiesOnTile, &tile->liquidsOnTile}) {
        for (const auto entity : *list) {
            const auto* info = world.try_get<InfoComponent>(entity);
            if (info != nullptr && info->name.str().find("blood") != std::string::npos) liquid = info->name.str();
        }
    }
    return liquid;
}

// The lowest worst pain among the limbs that could perform the action, read from the
// attacker's own body: a fighter fumbles because it hurts, not because its opponent does.
DegreesOfPain lowestPainAmong(const CombatantComponent& attacker, const std::vector<BodyPart>& candidates,
                              std::string_view actionName) {
    // Starts at EXCRUCIATING_PAIN and only goes down. Limbs whose worst pains are
    // EXCRUCIATING_PAIN and MODERATE_PAIN give MODERATE_PAIN, which is not enough for a pain
    // fumble in the caller.
    auto lowest = DegreesOfPain::EXCRUCIATING_PAIN;
    auto bodyPartToUse = BodyPart::NONE;
    for (const auto part : candidates) {
        const auto pains = attacker.painLevels.find(part);
        if (pains == attacker.painLevels.end() || pains->second.empty()) {
            lowest = DegreesOfPain::NONE;
            bodyPartToUse = part;
            break;
        }
        const auto worst = *std::max_element(pains->second.begin(), pains->second.end());
        if (worst < lowest) {
            lowest = worst;
            bodyPartToUse = part;
        }
    }
    if (bodyPartToUse == BodyPart::NONE) SPDLOG_ERROR("No body part to use for action {}", actionName);
    return lowest;
}

void noteInnerInjury(trace::Recorder& recorder, BodyPart part, WoundType wound, BreakableBodyPart candidate, float drawn,
                     float chance) {
    const std::string partName(magic_enum::enum_name(part));
    const std::string woundName(magic_enum::enum_name(wound));
    const std::string candidateName(magic_enum::enum_name(candidate));
    const auto pointer = json::json_pointer{} / "innerInjuryChance" / partName / woundName / candidateName;
    traced::trial(recorder, trace::Decision::INNER_INJURY, {}, partName + " " + woundName + " " + candidateName, drawn,
                  chance, {{traced::contentValue("combat_rules.json", pointer), candidateName, chance}});
}

// The two skills, as a chance was made from them (band 0) or as they decided that a draw was taken.
std::vector<trace::Consulted> skillsOf(const CombatantComponent& attacker, const CombatantComponent& defender,
                                       std::size_t band = 0) {
    return {traced::input("attacker's skill", attacker.combatSkillLevel, band),
            traced::input("defender's skill", defender.combatSkillLevel, band)};
}

// What the counter's chance was made of: the rule it used and the skills, or the state that rules it out.
std::vector<trace::Consulted> counterConsulted(const CombatantComponent& attacker, const CombatantComponent& defender) {
    if (cannotAnswer(defender)) return {traced::input("defender cannot answer (stunned, unconscious or paralysed)", 1)};
    auto consulted = skillsOf(attacker, defender);
    consulted.push_back(defender.combatSkillLevel > attacker.combatSkillLevel
                            ? traced::rule(&CombatRules::counterChancePerSkillAdvantage)
                            : traced::rule(&CombatRules::baseCounterChance));
    return consulted;
}

// The defender's answer: draws 6 to 8. An incapacitated defender neither counters nor
// lets the attacker fumble, so it also clears attackerFumbled.
ActionEventCounterResult rollCounter(entt::entity attacker, entt::entity defender, ActionEvent action,
                                     bool& attackerFumbled) {
    const auto& attackerCombatant = registry.get<CombatantComponent>(attacker);
    const auto& defenderCombatant = registry.get<CombatantComponent>(defender);
    const auto& name = registry.get<InfoComponent>(defender).name;
    const auto actionName = std::string(magic_enum::enum_name(action));

    const auto pool = generateActionEventPoolForCombatant(defender);
    const auto& counters = possibleCountersForActionEventMap[action];
    // Checked once: the lists are long and an exchange is resolved many times a second.
    const bool debugging = spdlog::should_log(spdlog::level::debug);
    if (debugging) {
        SPDLOG_DEBUG("Opponent {} has {} possible actions", name, pool.size());
        for (const auto a : pool) SPDLOG_DEBUG("[-- Possible action for opponent {}: {}]", name, magic_enum::enum_name(a));
        SPDLOG_DEBUG("Opponent {} has {} possible counters", name, counters.size());
        for (const auto a : counters) SPDLOG_DEBUG("[-- Possible counter for opponent {}: {}]", name, magic_enum::enum_name(a));
    }

    std::vector<ActionEvent> available;
    std::copy_if(counters.begin(), counters.end(), std::back_inserter(available),
                 [&](ActionEvent a) { return std::find(pool.begin(), pool.end(), a) != pool.end(); });
    if (debugging) {
        SPDLOG_DEBUG("-- Opponent {} has {} possible counters after check against action pool", name, available.size());
        for (const auto a : available) SPDLOG_DEBUG("-- Possible counter for opponent {}: {}", name, magic_enum::enum_name(a));
    }

    ActionEventCounterResult counter;
    if (!available.empty()) {
        const int index = rng::uniformInt(0, static_cast<int>(available.size()) - 1);
        counter.actionEvent = available[static_cast<std::size_t>(index)];
        if (auto* r = trace::recorder()) {
            traced::pick(*r, trace::Decision::COUNTER_ACTION, name, actionName, index, traced::names(available));
        }
        SPDLOG_DEBUG("-- Opponent {} will counter with {}", name, magic_enum::enum_name(counter.actionEvent));
    } else {
        SPDLOG_DEBUG("-- Opponent {} will not counter", name);
    }

    const float chance = counterChance(attackerCombatant, defenderCombatant);
    const float counterDraw = rng::uniformFloat();
    counter.countered = counterDraw < chance;
    if (auto* r = trace::recorder()) {
        traced::trial(*r, trace::Decision::COUNTER, name, actionName, counterDraw, chance,
                      counterConsulted(attackerCombatant, defenderCombatant));
    }
    if (cannotAnswer(defenderCombatant)) attackerFumbled = false;

    if (counter.countered) {
        const float fumbleChance = counterFumbleChance(attackerCombatant, defenderCombatant);
        const float fumbleDraw = rng::uniformFloat();
        counter.fumbled = fumbleDraw < fumbleChance;
        if (auto* r = trace::recorder()) {
            auto consulted = skillsOf(attackerCombatant, defenderCombatant);
            consulted.push_back(traced::rule(&CombatRules::counterFumbleChancePerSkillDeficit));
            traced::trial(*r, trace::Decision::COUNTER_FUMBLE, name, actionName, fumbleDraw, fumbleChance,
                          std::move(consulted));
        }
    }
    if (counter.actionEvent == ActionEvent::NONE) counter.fumbled = true;
    return counter;
}

}  // namespace

std::optional<double> skillFumbleChance(const CombatantComponent& attacker, const CombatantComponent& defender) {
    if (defender.combatSkillLevel > attacker.combatSkillLevel) return combatRules.skillFumbleChance;
    return std::nullopt;
}

std::optional<double> painFumbleChance(DegreesOfPain lowestPain) {
    if (lowestPain > combatRules.painFumbleAbove) return combatRules.painFumbleChance;
    return std::nullopt;
}

bool cannotAnswer(const CombatantComponent& defender) {
    return holds(defender, CombatantState::UNCONSCIOUS) || holds(defender, CombatantState::PARALYZED) ||
           holds(defender, CombatantState::STUNNED);
}

float counterChance(const CombatantComponent& attacker, const CombatantComponent& defender) {
    if (cannotAnswer(defender)) return 0.0f;
    if (defender.combatSkillLevel > attacker.combatSkillLevel) {
        return combatRules.counterChancePerSkillAdvantage * (defender.combatSkillLevel - attacker.combatSkillLevel);
    }
    return combatRules.baseCounterChance;
}

float counterFumbleChance(const CombatantComponent& attacker, const CombatantComponent& defender) {
    return std::max(0.0f, combatRules.counterFumbleChancePerSkillDeficit *
                              (attacker.combatSkillLevel - defender.combatSkillLevel));
}

StatesHeld statesHeld(const util::EnumMap<CombatantState, bool>& states) {
    StatesHeld held{};
    for (const auto& [state, value] : states) {
        if (const auto index = magic_enum::enum_index(state)) held[*index] = value;
    }
    return held;
}

std::map<CombatantState, bool> changedStates(const StatesHeld& before, const util::EnumMap<CombatantState, bool>& after) {
    std::map<CombatantState, bool> changed;
    for (const auto& [state, value] : after) {
        const auto index = magic_enum::enum_index(state);
        const bool was = index && before[*index];
        if (value != was) changed[state] = value;
    }
    return changed;
}

ActionEventResult executeAttackActionEventOnBodyPart(entt::entity sourceCombatant, entt::entity combatant,
                                                     ActionEvent action, BodyPart bodyPartTarget) {
    if (isActionDefensive(action) || isActionEvasive(action) || isActionRecovery(action)) {
        SPDLOG_ERROR("Invalid action event category passed to executeAttackActionEventOnBodyPart");
        return {};
    }
    const auto actionName = std::string(magic_enum::enum_name(action));
    bool fumbled = false;
    bool slipped = false;
    auto& attacker = registry.get<CombatantComponent>(sourceCombatant);
    auto& defender = registry.get<CombatantComponent>(combatant);
    const auto& defenderLocation = registry.get<LocationComponent>(combatant);
    const auto& defenderName = registry.get<InfoComponent>(combatant).name;
    if (attacker.isDead || defender.isDead) {
        SPDLOG_DEBUG("Combatant {} or {} is dead", defenderName, sourceCombatant);
        return {};
    }

    auto* const recording = trace::recorder();
    const auto attackerName = recording ? registry.get<InfoComponent>(sourceCombatant).name.str() : std::string();

    if (const auto chance = skillFumbleChance(attacker, defender)) {
        const auto trial = rng::trial(*chance);
        fumbled = trial.success;
        if (recording) {
            auto consulted = skillsOf(attacker, defender, trace::Consulted::noBand);
            consulted.push_back(traced::rule(&CombatRules::skillFumbleChance));
            traced::trial(*recording, trace::Decision::SKILL_FUMBLE, attackerName, actionName, trial.drawn, *chance,
                          std::move(consulted));
        }
        SPDLOG_DEBUG("{}: Fumbled(due to skill level): {}", defenderName, fumbled);
    }

    const auto liquid = bloodUnder(defenderLocation);
    if (liquid) {
        const auto trial = rng::trial(combatRules.slipOnBloodChance);
        slipped = trial.success;
        fumbled = slipped;
        if (recording) {
            traced::trial(*recording, trace::Decision::SLIP, attackerName, *liquid, trial.drawn,
                          combatRules.slipOnBloodChance, {traced::rule(&CombatRules::slipOnBloodChance)});
        }
        SPDLOG_DEBUG("{}: Fumbled(due to blood): {}", defenderName, fumbled);
    }

    const auto& candidates = possibleBodyPartsForActionEventMap[action];
    if (candidates.empty()) {
        SPDLOG_ERROR("No body parts usable for action {}", actionName);
        SPDLOG_ERROR("No body part to use for action {}", actionName);
        return {};
    }
    const auto lowestPain = lowestPainAmong(attacker, candidates, actionName);
    const int limbIndex = rng::uniformInt(0, static_cast<int>(candidates.size()) - 1);
    const auto sourceBodyPart = candidates[static_cast<std::size_t>(limbIndex)];
    if (recording) {
        traced::pick(*recording, trace::Decision::LIMB, attackerName, actionName, limbIndex, traced::names(candidates));
    }
    if (const auto chance = painFumbleChance(lowestPain)) {
        const auto trial = rng::trial(*chance);
        if (trial.success) fumbled = true;
        if (recording) {
            traced::trial(*recording, trace::Decision::PAIN_FUMBLE, attackerName, actionName, trial.drawn, *chance,
                          {traced::rule(&CombatRules::painFumbleChance), traced::rule(&CombatRules::painFumbleAbove),
                           traced::input(std::string(magic_enum::enum_name(lowestPain)) + ", the least painful limb's",
                                         static_cast<double>(lowestPain), trace::Consulted::noBand)});
        }
    }

    const auto wound = generateWoundForBodyPart(actionName, bodyPartTarget);

    const auto counter = rollCounter(sourceCombatant, combatant, action, fumbled);
    const bool counterTook = counter.countered && !counter.fumbled;
    if (counterTook) {
        SPDLOG_DEBUG("Opponent {} successfully countered with {}. Handling tile movement.", defenderName,
                     magic_enum::enum_name(counter.actionEvent));
        handleTileMovementForAction(counter.actionEvent, sourceCombatant, combatant);
    }

    const auto statesBefore = statesHeld(defender.applicableStates);
    auto newState = CombatantState::ERROR;
    auto organ = BreakableBodyPart::NONE;

    if (wound == WoundType::NONE || counterTook || fumbled) {
        SPDLOG_DEBUG("No wound applied to body part. Either attacker fumbled, opponent countered, or the wound was NONE");
        SPDLOG_DEBUG("Opponent countered: {}", counter.countered);
        SPDLOG_DEBUG("Counter fumbled: {}", counter.fumbled);
        SPDLOG_DEBUG("Attacker fumbled: {}", fumbled);
    } else {
        deliverWound(combatant, wound, bodyPartTarget);
        SPDLOG_DEBUG("Wound applied to body part: {}", magic_enum::enum_name(wound));
        event::dispatcher.trigger(event::TouchEvent{sourceCombatant, combatant, sourceBodyPart, bodyPartTarget});
        organ = generateBreakableBodyPartForWoundType(wound, bodyPartTarget);
        if (organ != BreakableBodyPart::NONE) defender.breakableBodyPartDamageSeverity[organ] += attacker.combatSkillLevel;
        const auto* attackerInfo = registry.try_get<InfoComponent>(sourceCombatant);
        registry.get_or_emplace<WoundHistoryComponent>(combatant).causes[bodyPartTarget].push_back(
            {sourceCombatant, attackerInfo ? attackerInfo->name.str() : std::string(), action, wound, organ});
        newState = generateStateChangeForActionEvent(combatant, action);
    }

    if (newState != CombatantState::ERROR) attemptToApplyNewState(combatant, newState);
    recalibrateCombatantState(combatant);

    auto changed = changedStates(statesBefore, defender.applicableStates);
    const auto knockedDown = changed.find(CombatantState::ON_GROUND);
    if (knockedDown != changed.end() && knockedDown->second) {
        event::dispatcher.trigger(event::CollisionEvent{sourceCombatant, combatant});
    }

    ActionEventResult result;
    result.actionEvent = action;
    result.targetBodyPart = bodyPartTarget;
    result.sourceBodyPart = sourceBodyPart;
    result.resultingWound = wound;
    result.resultingBreakableBodyPart = organ;
    result.resultingChangedStates = std::move(changed);
    result.actionEventSuccessful = !fumbled;
    result.counterResult = counter;
    result.environmentFumble = slipped;
    if (slipped) result.nameOfEnvironmentFumbleLiquid = *liquid;

    createEnvironmentEventsAfterCombat(result);
    updateAnimationsFromCombatResult(combatant, result);
    return result;
}

WoundType generateWoundForBodyPart(std::string actionString, BodyPart bodyPartTarget) {
    const auto& list = readOnce<WoundList, readWounds>(actionString);
    if (!list.found) std::rethrow_exception(list.fault);
    SPDLOG_DEBUG("-- Size of wounds array for action {} is {}", actionString, list.size);
    if (list.size == 0) {
        SPDLOG_DEBUG("No wounds for action {}", actionString);
        return WoundType::NONE;
    }
    const auto& allowed = possibleWoundsForBodyPartMap[bodyPartTarget];
    const float draw = rng::uniformFloat();
    traced::TableRoll roll(trace::Decision::WOUND, actionString, draw);
    if (roll.on()) {
        roll.consult(traced::input("aimed at " + std::string(magic_enum::enum_name(bodyPartTarget)),
                                   static_cast<double>(bodyPartTarget), trace::Consulted::noBand));
    }
    float runningTotal = 0;
    for (std::size_t i = 0; i < list.size; ++i) {
        // An entry that does not read is reported when the roll gets to it, as reading it then would.
        if (i == list.entries.size()) std::rethrow_exception(list.fault);
        const auto& entry = list.entries[i];
        const float low = runningTotal;
        runningTotal += entry.chance;
        if (roll.on()) {
            roll.entry(entry.name, low, runningTotal, draw < runningTotal,
                       {traced::contentValue(woundsFile, json::json_pointer{} / actionString / "woundTypes" / i / "chance"),
                        entry.name, entry.chance});
        }
        if (draw >= runningTotal) continue;
        if (std::find(allowed.begin(), allowed.end(), entry.type) != allowed.end()) {
            roll.outcome(entry.name);
            return entry.type;
        }
        SPDLOG_DEBUG("Wound type {} is not valid for body part {}. Continuing wound search", entry.name,
                     magic_enum::enum_name(bodyPartTarget));
    }
    roll.outcome("NONE");
    if (runningTotal == 0.0f) {
        SPDLOG_ERROR("No wound type found. Check if the chance values are set correctly in the json file.");
    }
    return WoundType::NONE;
}

void deliverWound(entt::entity targetEntity, WoundType woundType, BodyPart bodyPartTarget) {
    auto& cc = registry.get<CombatantComponent>(targetEntity);
    SPDLOG_DEBUG("Size of wound map is {}", cc.wounds.size());
    SPDLOG_DEBUG("Body part is {}", magic_enum::enum_name(bodyPartTarget));
    cc.wounds[bodyPartTarget].push_back(woundType);
    if (woundTypeToCategoryMap[woundType] == WoundCategory::OPEN_WOUND) {
        cc.bloodLossRatePerSecond[bodyPartTarget] += combatRules.bloodLossRatePerOpenWound;
        cc.painLevels[bodyPartTarget].push_back(woundTypeToPainLevelMap[woundType]);
    }
}

BreakableBodyPart generateBreakableBodyPartForWoundType(WoundType woundType, BodyPart bodyPartTarget) {
    const auto& candidates = bodyPartToBreakableBodyPartMap[bodyPartTarget][woundType];
    if (candidates.empty()) {
        SPDLOG_DEBUG("No breakable body parts for body part {} and wound type {}", magic_enum::enum_name(bodyPartTarget),
                     magic_enum::enum_name(woundType));
        return BreakableBodyPart::NONE;
    }
    auto& chances = woundTypeToBreakableBodyPartInjuryChanceMap[bodyPartTarget][woundType];
    for (const auto candidate : candidates) {
        const float chance = chances[candidate];
        const float draw = rng::uniformFloat();
        if (auto* r = trace::recorder()) noteInnerInjury(*r, bodyPartTarget, woundType, candidate, draw, chance);
        if (draw < chance) {
            SPDLOG_DEBUG("Chance to damage breakable body part {} is met.", magic_enum::enum_name(candidate));
            return candidate;
        }
    }
    SPDLOG_DEBUG("Chance to damage breakable body part for wound {} is not met.", magic_enum::enum_name(woundType));
    return BreakableBodyPart::NONE;
}

CombatantState generateStateChangeForActionEvent(entt::entity combatant, ActionEvent action) {
    const auto actionName = std::string(magic_enum::enum_name(action));
    const auto& held = registry.get<CombatantComponent>(combatant).applicableStates;
    auto admitted = [&](CombatantState candidate) {
        for (const auto& [state, active] : held) {
            if (!active) continue;
            const auto& allowed = validStateTransitionsMap[state];
            if (std::find(allowed.begin(), allowed.end(), candidate) != allowed.end()) return true;
        }
        return false;
    };
    const auto& list = readOnce<StateList, readStates>(actionName);
    if (!list.found) std::rethrow_exception(list.fault);
    const float draw = rng::uniformFloat();
    traced::TableRoll roll(trace::Decision::STATE_CHANGE, actionName, draw);
    float runningTotal = 0;
    for (const auto& entry : list.entries) {
        const float low = runningTotal;
        runningTotal += entry.chance;
        if (roll.on()) {
            roll.entry(entry.name, low, runningTotal, !(runningTotal < draw),
                       {traced::contentValue(statesFile, json::json_pointer{} / actionName / entry.name / "chance"),
                        entry.name, entry.chance});
        }
        if (runningTotal < draw) continue;
        const auto state = entry.state ? *entry.state : parseName<CombatantState>(entry.name, statesFile, actionName);
        if (admitted(state)) {
            SPDLOG_DEBUG("State change {} is valid for action {}", entry.name, actionName);
            roll.outcome(entry.name);
            return state;
        }
    }
    // A member whose chance does not read is reported once the roll has passed those before it.
    if (list.fault) std::rethrow_exception(list.fault);
    roll.outcome("none");
    if (runningTotal == 0.0f) {
        SPDLOG_ERROR("No state change found. Check if the chance values are set correctly in the json file.");
    }
    return CombatantState::ERROR;
}

void createEnvironmentEventsAfterCombat(const ActionEventResult&) {}

void processActionSequence(entt::entity, entt::entity, std::vector<ActionEvent>) {}

}  // namespace game
