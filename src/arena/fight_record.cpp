/*
 * Turns a fight record into one line of JSON and back by way of the JSON library's document.
 * Enumerators travel by name, so their numeric values can change without breaking old lines, but
 * renaming one does break them. Reading fails with a runtime_error whatever the reason, and the
 * small functions at the end sum or name parts of a record for display.
 */
#include "arena/fight_record.h"

#include <numeric>
#include <stdexcept>

#include <magic_enum/magic_enum.hpp>
#include <nlohmann/json.hpp>

namespace arena {
namespace {

using nlohmann::json;

template <typename Enum>
Enum enumFromName(const std::string& name) {
    // The match is exact, upper and lower case included.
    const auto value = magic_enum::enum_cast<Enum>(name);
    // Not a JSON library exception, so the catch in parseRecord lets it through as it is.
    if (!value) throw std::runtime_error("unknown name \"" + name + "\" in a fight record");
    return *value;
}

template <typename Enum>
json countsToJson(const std::map<Enum, int>& counts) {
    // Starts as an object so that an empty map is written as {} and not as null.
    json out = json::object();
    for (const auto& [key, count] : counts) out[std::string(magic_enum::enum_name(key))] = count;
    return out;
}

template <typename Enum>
std::map<Enum, int> countsFromJson(const json& object) {
    std::map<Enum, int> out;
    // The name is looked up before the entry is made; an unknown one throws and the whole map is
    // lost with it.
    for (const auto& [name, count] : object.items()) out[enumFromName<Enum>(name)] = count.template get<int>();
    return out;
}

// Wounds as [body part, wound type, count] triples, so the pair key needs no invented separator.
json woundsToJson(const std::map<std::pair<game::BodyPart, game::WoundType>, int>& wounds) {
    json out = json::array();
    for (const auto& [key, count] : wounds) {
        // Three plain values in braces become a nested array. The library makes an object only
        // from a list whose elements are all pairs that begin with a string.
        out.push_back({magic_enum::enum_name(key.first), magic_enum::enum_name(key.second), count});
    }
    return out;
}

// at() throws when a triple is too short, and get throws when a name is not a string; parseRecord
// rewords both.
std::map<std::pair<game::BodyPart, game::WoundType>, int> woundsFromJson(const json& array) {
    std::map<std::pair<game::BodyPart, game::WoundType>, int> out;
    for (const auto& triple : array) {
        const auto part = enumFromName<game::BodyPart>(triple.at(0).get<std::string>());
        const auto wound = enumFromName<game::WoundType>(triple.at(1).get<std::string>());
        out[{part, wound}] = triple.at(2).get<int>();
    }
    return out;
}

}  // namespace

std::string serializeRecord(const FightRecord& r) {
    // Each element is a pair that begins with a string, so the library builds an object. It sorts
    // the keys itself, so the order here does not affect the line.
    const json out = {
        {"index", r.index},
        {"seed", r.seed},
        {"outcome", magic_enum::enum_name(r.outcome)},
        {"cause", magic_enum::enum_name(r.cause)},
        {"frames", r.frames},
        {"turns", r.turns},
        {"attacks", r.attacks},
        {"counters", r.counters},
        {"counterFumbles", r.counterFumbles},
        {"attackerFumbles", r.attackerFumbles},
        {"slips", r.slips},
        {"bloodLossA", r.bloodLossA},
        {"bloodLossB", r.bloodLossB},
        {"actions", countsToJson(r.actions)},
        {"wounds", woundsToJson(r.wounds)},
        {"innerDamage", countsToJson(r.innerDamage)},
        {"statesEntered", countsToJson(r.statesEntered)},
    };
    // Without an indent argument dump writes no line breaks, which keeps a record on one line.
    return out.dump();
}

// Keys may come in any order and unknown ones are ignored, but every field read here must be
// present, since at() throws on a missing key.
FightRecord parseRecord(const std::string& line) {
    try {
        const json in = json::parse(line);
        FightRecord r;
        r.index = in.at("index").get<int>();
        r.seed = in.at("seed").get<std::uint32_t>();
        r.outcome = enumFromName<Outcome>(in.at("outcome").get<std::string>());
        r.cause = enumFromName<EndCause>(in.at("cause").get<std::string>());
        r.frames = in.at("frames").get<int>();
        r.turns = in.at("turns").get<int>();
        r.attacks = in.at("attacks").get<int>();
        r.counters = in.at("counters").get<int>();
        r.counterFumbles = in.at("counterFumbles").get<int>();
        r.attackerFumbles = in.at("attackerFumbles").get<int>();
        r.slips = in.at("slips").get<int>();
        r.bloodLossA = in.at("bloodLossA").get<double>();
        r.bloodLossB = in.at("bloodLossB").get<double>();
        r.actions = countsFromJson<game::ActionEvent>(in.at("actions"));
        r.wounds = woundsFromJson(in.at("wounds"));
        r.innerDamage = countsFromJson<game::BreakableBodyPart>(in.at("innerDamage"));
        r.statesEntered = countsFromJson<game::CombatantState>(in.at("statesEntered"));
        return r;
    } catch (const nlohmann::json::exception& error) {
        // Keeps the library's own description and changes only the type, so callers catch one kind
        // of error.
        throw std::runtime_error(std::string("malformed fight record: ") + error.what());
    }
}

// The sum starts at 0, which is also the result without wounds.
int totalWounds(const FightRecord& record) {
    return std::accumulate(record.wounds.begin(), record.wounds.end(), 0,
                           [](int sum, const auto& entry) { return sum + entry.second; });
}

int totalInnerDamage(const FightRecord& record) {
    return std::accumulate(record.innerDamage.begin(), record.innerDamage.end(), 0,
                           [](int sum, const auto& entry) { return sum + entry.second; });
}

std::string outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::SIDE_A_WINS: return "A";
        case Outcome::SIDE_B_WINS: return "B";
        case Outcome::DRAW: return "draw";
    }
    // Only for a value that is none of the enumerators.
    return "draw";
}

// Anything but blood loss is named as the time limit.
std::string causeName(EndCause cause) {
    return cause == EndCause::BLOOD_LOSS ? "death from blood loss" : "time limit";
}

}  // namespace arena
