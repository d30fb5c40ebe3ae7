// Checks of the rules file, as laid over the built-in rules: each number of the kind and range
// its rule reads, pains and body parts that are enumerators, and inner-injury chances only for
// the inner parts the wound can reach (any other would never be consulted).
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <magic_enum/magic_enum.hpp>

#include "content/content_check_files.h"
#include "core/combat_rules.h"
#include "core/injury_tables.h"

namespace content_check {
namespace {

std::vector<std::string> topKeys() {
    std::vector<std::string> keys;
    for (const auto& rule : game::ruleNumbers) keys.emplace_back(rule.key);
    for (const auto& rule : game::rulePains) keys.emplace_back(rule.key);
    keys.emplace_back("woundPain");
    keys.emplace_back("innerInjuryChance");
    return keys;
}

// Enumerator names but NONE, which names no body part, wound or inner part.
template <typename Enum>
std::vector<std::string> namesOf() {
    std::vector<std::string> names;
    for (const auto value : magic_enum::enum_values<Enum>()) {
        if (magic_enum::enum_name(value) != "NONE") names.emplace_back(magic_enum::enum_name(value));
    }
    return names;
}

template <typename Enum>
std::optional<Enum> named(const FileChecker& file, const std::string& name, const Path& path, const char* what) {
    const auto value = magic_enum::enum_cast<Enum>(name);
    if (value && name != "NONE") return value;
    file.report(path, fmt::format("\"{}\" is not {}{}", name, what, suggestion(name, namesOf<Enum>())));
    return std::nullopt;
}

bool inRange(const FileChecker& file, const json& value, const Path& path, game::RuleRange range, bool isFloat) {
    const double number = value.get<double>();
    switch (range) {
        case game::RuleRange::CHANCE: return file.expectChance(value, path);
        case game::RuleRange::NOT_NEGATIVE:
            if (number >= 0) break;
            file.report(path, fmt::format("{} is below 0", value.dump()));
            return false;
        case game::RuleRange::POSITIVE:
            if (number > 0) break;
            file.report(path, fmt::format("{} is not above 0", value.dump()));
            return false;
    }
    if (isFloat && number > std::numeric_limits<float>::max()) {
        file.report(path, fmt::format("{} is beyond the range of a float", value.dump()));
        return false;
    }
    return true;
}

void checkNumbers(const FileChecker& file, const json& rules) {
    for (const auto& rule : game::ruleNumbers) {
        const std::string key(rule.key);
        const json* value = file.require(rules, Path{}, key, Kind::NUMBER);
        const bool isFloat = std::holds_alternative<float game::CombatRules::*>(rule.field);
        if (value) inRange(file, *value, Path{} / key, rule.range, isFloat);
    }
}

void checkPain(const FileChecker& file, const json& parent, const Path& path, const std::string& key) {
    const json* pain = file.require(parent, path, key, Kind::STRING);
    if (!pain) return;
    const auto name = pain->get<std::string>();
    if (!magic_enum::enum_cast<game::DegreesOfPain>(name)) {
        std::vector<std::string> names;
        for (const auto degree : magic_enum::enum_names<game::DegreesOfPain>()) names.emplace_back(degree);
        file.report(path / key, fmt::format("\"{}\" is not a degree of pain{}", name, suggestion(name, names)));
    }
}

void checkWoundPains(const FileChecker& file, const json& rules) {
    const json* pains = file.require(rules, Path{}, "woundPain", Kind::OBJECT);
    if (!pains) return;
    const Path path = Path{} / "woundPain";
    for (const auto& [wound, pain] : pains->items()) {
        if (named<game::WoundType>(file, wound, path / wound, "a wound type")) checkPain(file, *pains, path, wound);
    }
}

// The inner parts a wound of a type on a body part can reach, by name; read without the
// inserting subscript, so checking leaves the table as it was.
std::vector<std::string> candidateNames(game::BodyPart part, game::WoundType wound) {
    std::vector<std::string> names;
    const auto row = game::bodyPartToBreakableBodyPartMap.find(part);
    if (row == game::bodyPartToBreakableBodyPartMap.end()) return names;
    const auto cell = row->second.find(wound);
    if (cell == row->second.end()) return names;
    for (const auto candidate : cell->second) names.emplace_back(magic_enum::enum_name(candidate));
    return names;
}

void checkInjuryChances(const FileChecker& file, const json& chances, const Path& path, game::BodyPart part,
                        game::WoundType wound) {
    if (!file.expect(chances, path, Kind::OBJECT)) return;
    const auto candidates = candidateNames(part, wound);
    const auto where = fmt::format("{} {}", magic_enum::enum_name(part), magic_enum::enum_name(wound));
    if (candidates.empty()) {
        file.report(path, fmt::format("a {} reaches no inner part, so no chance of it is read", where));
        return;
    }
    for (const auto& [inner, chance] : chances.items()) {
        if (std::find(candidates.begin(), candidates.end(), inner) != candidates.end()) {
            file.expectChance(chance, path / inner);
        } else {
            file.report(path / inner, fmt::format("{} is not among the inner parts a {} can reach ({}){}", inner, where,
                                                  fmt::join(candidates, ", "), suggestion(inner, candidates)));
        }
    }
}

void checkInnerInjuries(const FileChecker& file, const json& rules) {
    const json* parts = file.require(rules, Path{}, "innerInjuryChance", Kind::OBJECT);
    if (!parts) return;
    const Path top = Path{} / "innerInjuryChance";
    for (const auto& [partName, wounds] : parts->items()) {
        const auto part = named<game::BodyPart>(file, partName, top / partName, "a body part");
        if (!part || !file.expect(wounds, top / partName, Kind::OBJECT)) continue;
        for (const auto& [woundName, chances] : wounds.items()) {
            const Path path = top / partName / woundName;
            if (const auto wound = named<game::WoundType>(file, woundName, path, "a wound type")) {
                checkInjuryChances(file, chances, path, *part, *wound);
            }
        }
    }
}

}  // namespace

void checkCombatRules(const FileChecker& file, const json& rules, const ContentIndex&) {
    if (!file.expect(rules, Path{}, Kind::OBJECT)) return;
    file.onlyKnownKeys(rules, Path{}, topKeys());
    checkNumbers(file, rules);
    for (const auto& rule : game::rulePains) checkPain(file, rules, Path{}, std::string(rule.key));
    checkWoundPains(file, rules);
    checkInnerInjuries(file, rules);
}

}  // namespace content_check
