#include "content/combat_rules.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include <fmt/format.h>
#include <magic_enum/magic_enum.hpp>

#include "content/content_check_files.h"
#include "content/json_numbers.h"
#include "core/combat_rules.h"
#include "core/injury_tables.h"
#include "core/vocabulary_tables.h"

namespace init {
namespace {

using json = nlohmann::json;

// A float as the shortest decimal that reads back as the same float: 0.35, not 0.3499999940395355.
json number(float value) { return std::stod(fmt::format("{}", value)); }
json number(double value) { return value; }

json name(auto enumerator) { return std::string(magic_enum::enum_name(enumerator)); }

template <typename Value>
void set(Value game::CombatRules::*field, const json& value) {
    if constexpr (std::is_integral_v<Value>) {
        game::combatRules.*field = wholeNumber<Value>(value);
    } else {
        game::combatRules.*field = value.get<Value>();
    }
}

// Every candidate inner part with its chance, 0 where the table has none, so each can be moved;
// the table's entries for parts a wound cannot reach are left out, since nothing reads them.
json builtInInjuryChances() {
    json chances = json::object();
    for (const auto& [part, wounds] : game::bodyPartToBreakableBodyPartMap) {
        for (const auto& [wound, candidates] : wounds) {
            if (candidates.empty()) continue;
            json& row = chances[std::string(magic_enum::enum_name(part))][std::string(magic_enum::enum_name(wound))];
            const auto& given = game::builtInInjuryChanceMap.at(part).at(wound);
            for (const auto candidate : candidates) {
                const auto found = given.find(candidate);
                row[std::string(magic_enum::enum_name(candidate))] = number(found == given.end() ? 0.0f : found->second);
            }
        }
    }
    return chances;
}

}  // namespace

json builtInCombatRules() {
    const game::CombatRules rules;
    json document = json::object();
    for (const auto& rule : game::ruleNumbers) {
        std::visit([&](auto field) { document[std::string(rule.key)] = number(rules.*field); }, rule.field);
    }
    for (const auto& rule : game::rulePains) document[std::string(rule.key)] = name(rules.*rule.field);
    json& pains = document["woundPain"] = json::object();
    for (const auto& [wound, pain] : game::builtInWoundPainMap) pains[std::string(magic_enum::enum_name(wound))] = name(pain);
    document["innerInjuryChance"] = builtInInjuryChances();
    return document;
}

void loadCombatRules(const json& rules, const std::string& path) {
    std::vector<content_check::Problem> problems;
    content_check::checkCombatRules(content_check::FileChecker{path, problems}, rules, {});
    if (!problems.empty()) throw std::runtime_error(content_check::describe(problems.front()));

    game::resetCombatRules();
    for (const auto& rule : game::ruleNumbers) {
        const json& value = rules.at(std::string(rule.key));
        std::visit([&](auto field) { set(field, value); }, rule.field);
    }
    for (const auto& rule : game::rulePains) {
        game::combatRules.*rule.field = *magic_enum::enum_cast<game::DegreesOfPain>(rules.at(std::string(rule.key)).get<std::string>());
    }
    for (const auto& [wound, pain] : rules.at("woundPain").items()) {
        game::woundTypeToPainLevelMap[*magic_enum::enum_cast<game::WoundType>(wound)] =
            *magic_enum::enum_cast<game::DegreesOfPain>(pain.get<std::string>());
    }
    for (const auto& [part, wounds] : rules.at("innerInjuryChance").items()) {
        auto& row = game::woundTypeToBreakableBodyPartInjuryChanceMap[*magic_enum::enum_cast<game::BodyPart>(part)];
        for (const auto& [wound, chances] : wounds.items()) {
            auto& cell = row[*magic_enum::enum_cast<game::WoundType>(wound)];
            for (const auto& [inner, chance] : chances.items()) {
                cell[*magic_enum::enum_cast<game::BreakableBodyPart>(inner)] = chance.get<float>();
            }
        }
    }
}

}  // namespace init
