#include "arena/fight/fight_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <string_view>
#include <stdexcept>

#include <magic_enum/magic_enum.hpp>
#include <nlohmann/json.hpp>

#include "arena/fight/enum_names.h"
#include "content/json_numbers.h"

namespace arena {
namespace {

using nlohmann::json;

// Throws a plain runtime_error, which is no JSON library exception, so it passes through the catch
// in readRecordJson with its wording unchanged.
template <typename Enum>
Enum enumFromName(const std::string& name) {
    const auto value = enumNamed<Enum>(name);
    if (!value) throw std::runtime_error("unknown name \"" + name + "\" in a fight record");
    return *value;
}

// Writes a record as the JSON document writer would (keys in byte order, numbers in its
// shortest round-trip form), without building a document: every fight's record is written.
class LineWriter {
public:
    // Room to start with, not a limit: a longer line makes the string grow.
    LineWriter() { line_.reserve(1024); }

    // The first key opens the object, as the line is still empty then, and later ones put a comma
    // before themselves. Exactly one value has to be written after each key.
    LineWriter& key(std::string_view name) {
        line_ += line_.empty() ? '{' : ',';
        quoted(name);
        line_ += ':';
        return *this;
    }

    template <typename Integer>
    void integer(Integer value) {
        // Enough for any 64-bit integer, which takes at most 20 characters with its sign, so the
        // error code is not looked at.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        line_.append(digits, end);
    }

    void real(double value) {
        if (!std::isfinite(value)) {
            // JSON has no spelling for infinity or NaN. Both readers refuse null in a number
            // field.
            line_ += "null";
            return;
        }
        char digits[64];
        // The library's own routine, not std::to_chars, because it writes a whole value with a
        // fraction: 0 becomes 0.0 as in a dumped document. It sits in the library's detail
        // namespace, so check it when the library is updated.
        line_.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, value));
    }

    template <typename Enum>
    void name(Enum value) {
        quoted(magic_enum::enum_name(value));
    }

    // An object of counts by name: a document keeps its keys in byte order, not the enumerators'.
    template <typename Enum>
    void counts(const std::map<Enum, int>& counts) {
        constexpr auto size = magic_enum::enum_count<Enum>();
        static const auto rankByName = [] {
            std::array<std::size_t, size> order{};
            std::iota(order.begin(), order.end(), std::size_t{0});
            std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
                return magic_enum::enum_name(magic_enum::enum_value<Enum>(a)) <
                       magic_enum::enum_name(magic_enum::enum_value<Enum>(b));
            });
            std::array<std::size_t, size> rank{};
            for (std::size_t i = 0; i < size; ++i) rank[order[i]] = i;
            return std::pair{order, rank};
        }();
        std::array<const int*, size> byName{};
        for (const auto& [key, count] : counts) byName[rankByName.second[magic_enum::enum_index(key).value()]] = &count;
        line_ += '{';
        bool first = true;
        for (std::size_t i = 0; i < size; ++i) {
            if (byName[i] == nullptr) continue;
            if (!first) line_ += ',';
            first = false;
            quoted(magic_enum::enum_names<Enum>()[rankByName.first[i]]);
            line_ += ':';
            integer(*byName[i]);
        }
        line_ += '}';
    }

    // Wounds as [body part, wound type, count] triples, so the pair key needs no invented separator.
    void wounds(const std::map<std::pair<game::BodyPart, game::WoundType>, int>& wounds) {
        line_ += '[';
        for (const auto& [key, count] : wounds) {
            // The line ends in '[' only before the first triple, since each finished triple ends
            // in ']'. Triples keep the map's order, by enumerator, as an array is not sorted by
            // name.
            if (line_.back() != '[') line_ += ',';
            line_ += '[';
            name(key.first);
            line_ += ',';
            name(key.second);
            line_ += ',';
            integer(count);
            line_ += ']';
        }
        line_ += ']';
    }

    // Gives the string away, so the writer must not be used afterwards.
    std::string finish() {
        line_ += '}';
        return std::move(line_);
    }

private:
    // Enumerator names and keys are identifiers: nothing to escape.
    void quoted(std::string_view text) {
        line_ += '"';
        line_ += text;
        line_ += '"';
    }

    std::string line_;
};

// A whole number of the field's type, as the scanner reads one: fractions and numbers out of
// the type's range are refused rather than cut.
template <typename Whole>
Whole whole(const json& value) {
    try {
        if (value.is_number()) return init::wholeNumber<Whole>(value, init::Fractions::REFUSED);
    } catch (const std::exception&) {
    }
    throw std::runtime_error("malformed fight record: " + value.dump() + " is not a whole number of its field's range");
}

// A whole number is accepted too: 12 reads as 12.0, as it does in the scanner.
double real(const json& value) {
    if (!value.is_number()) throw std::runtime_error("malformed fight record: " + value.dump() + " is not a number");
    return value.get<double>();
}

template <typename Enum>
std::map<Enum, int> countsFromJson(const json& object) {
    // items() also walks arrays and single values, and null would pass as an empty map, so the
    // kind is checked first.
    if (!object.is_object()) throw std::runtime_error("malformed fight record: counts are not an object");
    std::map<Enum, int> out;
    for (const auto& [name, count] : object.items()) out[enumFromName<Enum>(name)] = whole<int>(count);
    return out;
}

std::map<std::pair<game::BodyPart, game::WoundType>, int> woundsFromJson(const json& array) {
    if (!array.is_array()) throw std::runtime_error("malformed fight record: wounds are not a list");
    std::map<std::pair<game::BodyPart, game::WoundType>, int> out;
    for (const auto& triple : array) {
        // Checking the size also refuses a fourth element, which at() would not notice.
        if (!triple.is_array() || triple.size() != 3) throw std::runtime_error("malformed fight record: a wound is not [part, type, count]");
        const auto part = enumFromName<game::BodyPart>(triple.at(0).get<std::string>());
        const auto wound = enumFromName<game::WoundType>(triple.at(1).get<std::string>());
        out[{part, wound}] = whole<int>(triple.at(2));
    }
    return out;
}

}  // namespace

std::string serializeRecord(const FightRecord& r) {
    LineWriter out;
    out.key("actions").counts(r.actions);
    out.key("attackerFumbles").integer(r.attackerFumbles);
    out.key("attacks").integer(r.attacks);
    out.key("bloodLossA").real(r.bloodLossA);
    out.key("bloodLossB").real(r.bloodLossB);
    out.key("cause").name(r.cause);
    out.key("counterFumbles").integer(r.counterFumbles);
    out.key("counters").integer(r.counters);
    out.key("frames").integer(r.frames);
    out.key("index").integer(r.index);
    out.key("innerDamage").counts(r.innerDamage);
    out.key("outcome").name(r.outcome);
    out.key("seed").integer(r.seed);
    out.key("slips").integer(r.slips);
    out.key("statesEntered").counts(r.statesEntered);
    out.key("turns").integer(r.turns);
    out.key("winnerDeathFrames").integer(r.winnerDeathFrames);
    out.key("wounds").wounds(r.wounds);
    out.key("woundsByAction").counts(r.woundsByAction);
    return out.finish();
}

FightRecord readRecordJson(const std::string& line) {
    try {
        const json in = json::parse(line);
        if (!in.is_object()) throw std::runtime_error("malformed fight record: not an object");
        FightRecord r;
        r.index = whole<int>(in.at("index"));
        r.seed = whole<std::uint32_t>(in.at("seed"));
        r.outcome = enumFromName<Outcome>(in.at("outcome").get<std::string>());
        r.cause = enumFromName<EndCause>(in.at("cause").get<std::string>());
        r.frames = whole<int>(in.at("frames"));
        r.turns = whole<int>(in.at("turns"));
        r.attacks = whole<int>(in.at("attacks"));
        r.counters = whole<int>(in.at("counters"));
        r.counterFumbles = whole<int>(in.at("counterFumbles"));
        r.attackerFumbles = whole<int>(in.at("attackerFumbles"));
        r.slips = whole<int>(in.at("slips"));
        r.bloodLossA = real(in.at("bloodLossA"));
        r.bloodLossB = real(in.at("bloodLossB"));
        r.actions = countsFromJson<game::ActionEvent>(in.at("actions"));
        r.wounds = woundsFromJson(in.at("wounds"));
        r.innerDamage = countsFromJson<game::BreakableBodyPart>(in.at("innerDamage"));
        r.statesEntered = countsFromJson<game::CombatantState>(in.at("statesEntered"));
        if (in.contains("woundsByAction")) r.woundsByAction = countsFromJson<game::ActionEvent>(in.at("woundsByAction"));
        if (in.contains("winnerDeathFrames")) r.winnerDeathFrames = whole<int>(in.at("winnerDeathFrames"));
        return r;
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("malformed fight record: ") + error.what());
    }
}

// The line is scanned twice at worst, and a throw can come only from the second reader once the
// first has given up.
FightRecord parseRecord(const std::string& line) {
    if (auto fast = scanRecord(line)) return std::move(*fast);
    return readRecordJson(line);
}

int recordIndex(const std::string& line) {
    // The only key of lower-case letters that holds a number; no name or count holds a quote.
    constexpr std::string_view key = ",\"index\":";
    const auto at = line.find(key);
    if (at != std::string::npos) {
        int index = 0;
        const char* first = line.data() + at + key.size();
        const auto [end, error] = std::from_chars(first, line.data() + line.size(), index);
        if (error == std::errc{} && end != first && *first != '-' && (*end == ',' || *end == '}')) return index;
    }
    return parseRecord(line).index;
}

// Adds up the counts over all pairs of part and type; no wounds give 0.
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
    // Reached only by a value outside the enumerators, which a cast could produce.
    return "draw";
}

// Every cause other than blood loss reads as the time limit, so a new enumerator needs its own
// text here.
std::string causeName(EndCause cause) {
    return cause == EndCause::BLOOD_LOSS ? "death from blood loss" : "time limit";
}

}  // namespace arena
