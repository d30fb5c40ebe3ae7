// Checks of the combat files: every name must be an enumerator of the combat
// vocabulary, every resolved action needs its wound and state rolls, and the chances
// of one roll are each in [0, 1] and add up to at most 1.
#include <optional>

#include <fmt/format.h>
#include <magic_enum/magic_enum.hpp>

#include "content/content_check_files.h"
#include "core/vocabulary.h"
#include "core/vocabulary_tables.h"

namespace content_check {
namespace {

const std::vector<std::string> woundRollKeys = {"woundTypes"};
const std::vector<std::string> woundKeys = {"type", "chance"};
const std::vector<std::string> stateRollKeys = {"chance"};

template <typename Enum>
std::vector<std::string> enumeratorNames() {
    std::vector<std::string> names;
    for (const auto name : magic_enum::enum_names<Enum>()) names.emplace_back(name);
    return names;
}

// Reports an unknown name, with a suggestion drawn from the real enumerators, and returns empty.
// The match is case-sensitive, so "none" does not pass for NONE. Callers that only want the report
// ignore the result.
template <typename Enum>
std::optional<Enum> enumerator(const FileChecker& file, const std::string& name, const Path& path) {
    const auto value = magic_enum::enum_cast<Enum>(name);
    if (!value) {
        file.report(path, fmt::format("\"{}\" is not an enumerator of {}{}", name, magic_enum::enum_type_name<Enum>(),
                                      suggestion(name, enumeratorNames<Enum>())));
    }
    return value;
}

// The rolls of attack resolution read a member for every offensive action it resolves.
void requireEveryResolvedAction(const FileChecker& file, const json& document) {
    // Walks the enumeration and not the document, so an offensive action added to the vocabulary
    // is demanded here at once. Actions that are not offensive may be left out. The document must
    // already be known to be an object, as both callers ensure.
    for (const auto action : magic_enum::enum_values<game::ActionEvent>()) {
        const auto name = std::string(magic_enum::enum_name(action));
        if (game::isActionOffensive(action) && !document.contains(name)) {
            file.report(Path{}, fmt::format("missing required key \"{}\": attack resolution rolls it", name));
        }
    }
}

void checkWoundRoll(const FileChecker& file, const json& member, const Path& path) {
    if (!file.expect(member, path, Kind::OBJECT)) return;
    file.onlyKnownKeys(member, path, woundRollKeys);
    const json* wounds = file.require(member, path, "woundTypes", Kind::ARRAY);
    if (!wounds) return;
    // Only chances that pass their own check are added. With 0.5, 0.3 and 1.2 the last is reported
    // by itself and the sum stays 0.8, so one bad number does not also cause a complaint about the
    // sum.
    double sum = 0;
    for (std::size_t i = 0; i < wounds->size(); ++i) {
        const auto& wound = (*wounds)[i];
        const Path here = path / "woundTypes" / i;
        // Skips just this wound; the rest of the list is still checked and summed.
        if (!file.expect(wound, here, Kind::OBJECT)) continue;
        file.onlyKnownKeys(wound, here, woundKeys);
        if (const json* type = file.require(wound, here, "type", Kind::STRING)) {
            const auto value = enumerator<game::WoundType>(file, type->get<std::string>(), here / "type");
            // An empty optional never equals NONE, so an unknown name gets one problem and not
            // two. NONE needs this test because it is a real enumerator and passes the look-up.
            if (value == game::WoundType::NONE) file.report(here / "type", "NONE is no wound");
        }
        const json* chance = file.require(wound, here, "chance", Kind::NUMBER);
        if (chance && file.expectChance(*chance, here / "chance")) sum += chance->get<double>();
    }
    file.expectChanceSum(sum, path / "woundTypes");
}

// Here the names are the object's keys, where the wound roll has an array with a "type" in each
// element. The sum therefore runs over all states of one action, and its problem is reported at
// the action's own path.
void checkStateRoll(const FileChecker& file, const json& member, const Path& path) {
    if (!file.expect(member, path, Kind::OBJECT)) return;
    double sum = 0;
    for (const auto& [stateName, roll] : member.items()) {
        const Path here = path / stateName;
        const auto state = enumerator<game::CombatantState>(file, stateName, here);
        if (state == game::CombatantState::ERROR) file.report(here, "ERROR is no state");
        if (!file.expect(roll, here, Kind::OBJECT)) continue;
        file.onlyKnownKeys(roll, here, stateRollKeys);
        const json* chance = file.require(roll, here, "chance", Kind::NUMBER);
        if (chance && file.expectChance(*chance, here / "chance")) sum += chance->get<double>();
    }
    file.expectChanceSum(sum, path);
}

}  // namespace

void checkWoundChances(const FileChecker& file, const json& wounds, const ContentIndex&) {
    if (!file.expect(wounds, Path{}, Kind::OBJECT)) return;
    requireEveryResolvedAction(file, wounds);
    for (const auto& [actionName, member] : wounds.items()) {
        // The name and the roll are checked independently, so a misspelt action still has its
        // wounds examined. The misspelling can also show up as a missing key when it was meant for
        // an offensive action.
        enumerator<game::ActionEvent>(file, actionName, Path{} / actionName);
        checkWoundRoll(file, member, Path{} / actionName);
    }
}

void checkStateChances(const FileChecker& file, const json& states, const ContentIndex&) {
    if (!file.expect(states, Path{}, Kind::OBJECT)) return;
    requireEveryResolvedAction(file, states);
    for (const auto& [actionName, member] : states.items()) {
        enumerator<game::ActionEvent>(file, actionName, Path{} / actionName);
        checkStateRoll(file, member, Path{} / actionName);
    }
}

// No state is required to be present, and an empty list passes; only the names that do appear are
// checked.
void checkActionsPerState(const FileChecker& file, const json& actions, const ContentIndex&) {
    if (!file.expect(actions, Path{}, Kind::OBJECT)) return;
    for (const auto& [stateName, list] : actions.items()) {
        const Path path = Path{} / stateName;
        enumerator<game::CombatantState>(file, stateName, path);
        if (!file.expect(list, path, Kind::ARRAY)) continue;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The type is tested first because get<std::string>() throws on any other JSON type,
            // which would end the whole check instead of adding a problem.
            if (file.expect(list[i], path / i, Kind::STRING)) {
                enumerator<game::ActionEvent>(file, list[i].get<std::string>(), path / i);
            }
        }
    }
}

}  // namespace content_check
