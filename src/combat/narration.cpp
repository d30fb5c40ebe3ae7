#include "combat/narration.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <spdlog/spdlog.h>
#include <magic_enum/magic_enum.hpp>

#include "combat/narration_templates.h"
#include "core/components.h"
#include "core/text_tokens.h"
#include "core/vocabulary_tables.h"
#include "services/events.h"
#include "world/world_state.h"

// An exchange is told in one of three shapes: a blow that lands ("A jabs at B with the
// left arm on B's head, grazing the skin!" then B's failed counter), a blow the defender
// counters ("..., but B ducks under A's attack!") or a fumble ("..., but it fails!").
// The defender's state changes follow, one line each. Colour tags must not nest, so any
// text wrapped whole in a colour is filled from the plain token map.
namespace game {
namespace {

using TokenMap = std::map<std::string, std::string>;

// This piece and the next are appended to the action's sentence in every shape, so an action
// template that named the limb or the target itself would say it twice.
const std::string withSourceTemplate = "with the [BODY_PART_SOURCE]";
const std::string onTargetTemplate = "on [DEFENDER_NAME]'s [BODY_PART_TARGET]";
// Holds no token and is therefore used without filling. Like the slip below it has no "!", because
// the format that joins it to the opening adds one.
const std::string fumbledTemplate = "but it fails";
const std::string environmentFumbleTemplate = "but [ATTACKER_NAME] slips on some of [ENVIRONMENT_LIQUID]";
// These two become whole lines of their own, so they carry their "!" themselves.
const std::string unconsciousCounterTemplate = "[DEFENDER_NAME] is unconscious and cannot counter!";
const std::string failedCounterTemplate = "[DEFENDER_NAME] tries to counter but fails!";

// With "0:0:255" and "Wolf" this gives "[color:0:0:255]Wolf[/color]". The text is not escaped, so
// brackets in a name go through unchanged.
std::string coloured(const std::string& rgb, const std::string& text) {
    return "[color:" + rgb + "]" + text + "[/color]";
}

// Two fillings for the same placeholders. Keep the keys of both maps alike: a token missing from
// one would stay unfilled in just that kind of line.
struct Tokens {
    TokenMap colouredTokens;
    TokenMap plainTokens;
};

Tokens tokensForExchange(const std::string& attackerName, const std::string& defenderName,
                         const ActionEventResult& result) {
    const auto& source = bodyPartShortHandMap[result.sourceBodyPart];
    const auto& target = bodyPartShortHandMap[result.targetBodyPart];
    Tokens tokens;
    // The liquid is left untinted here too, so its token reads the same from either map.
    tokens.colouredTokens = {{"[ATTACKER_NAME]", coloured("0:0:255", attackerName)},
                             {"[DEFENDER_NAME]", coloured("255:0:0", defenderName)},
                             {"[BODY_PART_SOURCE]", coloured("0:255:0", source)},
                             {"[BODY_PART_TARGET]", coloured("0:124:124", target)},
                             {"[ENVIRONMENT_LIQUID]", result.nameOfEnvironmentFumbleLiquid}};
    tokens.plainTokens = {{"[ATTACKER_NAME]", attackerName},
                          {"[DEFENDER_NAME]", defenderName},
                          {"[BODY_PART_SOURCE]", source},
                          {"[BODY_PART_TARGET]", target},
                          {"[ENVIRONMENT_LIQUID]", result.nameOfEnvironmentFumbleLiquid}};
    return tokens;
}

// Each line ends in "!" outside its cyan tag.
std::vector<std::string> stateChangeLines(const std::map<CombatantState, bool>& changes, const TokenMap& plainTokens) {
    // Lines follow the value order of the states, because the map is sorted by key, not the order
    // in which they changed. An empty map gives no lines.
    std::vector<std::string> lines;
    for (const auto& [state, entered] : changes) {
        // [] adds an empty sentence for a state without a row, so a state that can change needs a
        // row in both tables.
        const auto& sentence = entered ? stateChangeToStringOutputTemplateMapPositive[state]
                                       : stateChangeToStringOutputTemplateMapNegative[state];
        lines.push_back(coloured("0:255:255", util::replaceAllTokensInString(sentence, plainTokens)) + "!");
    }
    return lines;
}

void logExchange(const std::string& attackerName, const std::string& defenderName, const ActionEventResult& result) {
    // Each line not written would still look the logger up and name its enumerators.
    if (!spdlog::should_log(spdlog::level::debug)) return;
    SPDLOG_DEBUG("Action event results for defender {} / attacked by: {}:", defenderName, attackerName);
    SPDLOG_DEBUG("--Action event: {}", magic_enum::enum_name(result.actionEvent));
    SPDLOG_DEBUG("--Body part target: {}", magic_enum::enum_name(result.targetBodyPart));
    SPDLOG_DEBUG("--Body part used: {}", magic_enum::enum_name(result.sourceBodyPart));
    SPDLOG_DEBUG("--Wound type: {}", magic_enum::enum_name(result.resultingWound));
    SPDLOG_DEBUG("--Breakable body part harmed: {}", magic_enum::enum_name(result.resultingBreakableBodyPart));
    SPDLOG_DEBUG("--Fumbled: {}", !result.actionEventSuccessful);
    SPDLOG_DEBUG("--Changed states ({}):", result.resultingChangedStates.size());
    for (const auto& [state, value] : result.resultingChangedStates) {
        SPDLOG_DEBUG("----{}: {}", magic_enum::enum_name(state), value);
    }
    SPDLOG_DEBUG("Opponent successfully countered: {}", result.counterResult.countered);
    SPDLOG_DEBUG("Opponent countered with move: {}", magic_enum::enum_name(result.counterResult.actionEvent));
}

// ", grazing the skin and fracturing the skull", leaving out whichever phrase is missing,
// and nothing at all for a blow that leaves no wound.
template <typename Fill>
std::string woundClause(const ActionEventResult& result, const Fill& fill) {
    std::vector<std::string> phrases;
    // find is used instead of [] so that a wound without a row adds no phrase and leaves the table
    // as it was.
    const auto wound = woundTypeToStringOutputTemplateMap.find(result.resultingWound);
    if (wound != woundTypeToStringOutputTemplateMap.end() && !wound->second.empty()) {
        phrases.push_back(fill(wound->second));
    }
    const auto inner = breakableBodyPartToStringOutputTemplateMap.find(result.resultingBreakableBodyPart);
    if (inner != breakableBodyPartToStringOutputTemplateMap.end() && !inner->second.empty()) {
        phrases.push_back(fill(inner->second));
    }
    // The clause brings its own comma, so the caller can place it between the opening and the "!"
    // without testing whether it is empty.
    return phrases.empty() ? std::string() : ", " + fmt::format("{}", fmt::join(phrases, " and "));
}

std::vector<std::string> exchangeLines(const ActionEventResult& result, const Tokens& tokens,
                                       bool defenderUnconscious) {
    const auto fill = [&tokens](const std::string& text) {
        return util::replaceAllTokensInString(text, tokens.colouredTokens);
    };
    const auto actionString = fill(actionEventToStringOutputTemplateMap[result.actionEvent]);
    SPDLOG_DEBUG("token replacement debug: Action string: {}", actionString);
    // Built before the shape is chosen, since all three start with these words.
    const auto opening = fmt::format("{} {} {}", actionString, fill(withSourceTemplate), fill(onTargetTemplate));

    std::vector<std::string> lines;
    const auto& counter = result.counterResult;
    // Tested first: when the attack itself failed, the counter result is ignored, whatever it
    // holds.
    if (!result.actionEventSuccessful) {
        const auto suffix = result.environmentFumble ? fill(environmentFumbleTemplate) : fumbledTemplate;
        lines.push_back(opening + fmt::format(", {}!", suffix));
    } else if (counter.countered && !counter.fumbled) {
        // The names keep their roles here, so the counter's template must call the countering
        // fighter [DEFENDER_NAME].
        lines.push_back(
            fmt::format("{}, but {}!", opening, fill(actionEventToStringOutputTemplateMap[counter.actionEvent])));
    } else {
        // Reached when there was no counter and also when a counter was fumbled; both are told as
        // a hit.
        lines.push_back(opening + woundClause(result, fill) + "!");
        lines.push_back(fill(defenderUnconscious ? unconsciousCounterTemplate : failedCounterTemplate));
    }
    for (auto& line : stateChangeLines(result.resultingChangedStates, tokens.plainTokens)) lines.push_back(line);
    return lines;
}

}  // namespace

void generateMessagesForActionEvent(entt::entity attacker, entt::entity defender,
                                    const game::ActionEventResult& result) {
    const auto* attackerCombat = registry.try_get<CombatantComponent>(attacker);
    auto* defenderCombat = registry.try_get<CombatantComponent>(defender);
    const auto* attackerInfo = registry.try_get<InfoComponent>(attacker);
    const auto* defenderInfo = registry.try_get<InfoComponent>(defender);
    // All four are required before anything is dereferenced; an entity lacking either component is
    // logged as an error and nothing is told.
    if (!attackerCombat || !defenderCombat || !attackerInfo || !defenderInfo) {
        SPDLOG_ERROR("Cannot narrate action event between {} and {}: not two named combatants", attacker, defender);
        return;
    }
    // If a fighter is already marked dead when this is called, the exchange is neither narrated
    // nor logged in detail.
    if (attackerCombat->isDead || defenderCombat->isDead) {
        SPDLOG_DEBUG("Attacker or defender is dead, not printing action event messages");
        return;
    }
    // Reads the state as it stands at the call, so changes applied beforehand already count. The
    // [] lookup is why defenderCombat is not const.
    const bool defenderUnconscious = defenderCombat->applicableStates[CombatantState::UNCONSCIOUS];
    // Filling in the templates draws nothing and changes nothing: with nobody to tell, it is skipped.
    if (narrationHeard()) {
        const auto tokens = tokensForExchange(attackerInfo->name, defenderInfo->name, result);
        const auto lines = exchangeLines(result, tokens, defenderUnconscious);
        // Every shape yields at least one line, so exactly one event asks for scrolling: with
        // three lines the flags are false, false, true.
        for (std::size_t i = 0; i < lines.size(); ++i) narrate(lines[i], i + 1 == lines.size());
    }
    logExchange(attackerInfo->name, defenderInfo->name, result);
}

void generateMessagesForStateChange(entt::entity entity, std::map<game::CombatantState, bool> stateChangeMap) {
    const auto* info = registry.try_get<InfoComponent>(entity);
    if (!info) {
        SPDLOG_ERROR("Cannot narrate state change of {}: it has no name", entity);
        return;
    }
    // Comes after the name check, so a nameless entity is reported even when nobody listens.
    if (!narrationHeard()) return;
    // The only token supplied on this path, so state sentences can rely on no other.
    const TokenMap plainTokens{{"[DEFENDER_NAME]", info->name}};
    for (const auto& line : stateChangeLines(stateChangeMap, plainTokens)) narrate(line);
}

bool narrationHeard() { return !event::dispatcher.sink<event::NarrationEvent>().empty(); }

// trigger calls the listeners before it returns, which keeps the lines in the order they were
// sent.
void narrate(const std::string& taggedText, bool scroll) {
    event::dispatcher.trigger(event::NarrationEvent{taggedText, scroll});
}

}  // namespace game
