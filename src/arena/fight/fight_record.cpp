/*
 * Turns a fight record into one line of JSON and back. serializeRecord drives a writer that
 * appends straight to one string, and parseRecord first lets a scanner walk the line once from
 * left to right. When the scanner refuses, the line is read again from its start by the JSON
 * library, whose helpers throw errors that say what is wrong. Both ways must give the same record,
 * so a change to a field's name, type or range has to be made in the writer, the scanner's key
 * table and switch, and readRecordJson together.
 */
#include "arena/fight/fight_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <stdexcept>
#include <type_traits>

#include <boost/container/small_vector.hpp>
#include <magic_enum/magic_enum.hpp>
#include <nlohmann/json.hpp>

namespace arena {
namespace {

using nlohmann::json;

// Names to enumerators through a hash table: a merge looks up tens of millions of them.
template <typename Enum>
std::optional<Enum> enumNamed(std::string_view name) {
    // Built on the first call for each enumeration and kept from then on. The keys are views of
    // names that magic_enum holds in static storage, so they stay valid as long as the table does.
    static const auto table = [] {
        std::unordered_map<std::string_view, Enum> names;
        for (const auto& [value, text] : magic_enum::enum_entries<Enum>()) names.emplace(text, value);
        return names;
    }();
    const auto found = table.find(name);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

// Throws a plain runtime_error, which is no JSON library exception, so it passes through the catch
// in readRecordJson with its wording unchanged.
template <typename Enum>
Enum enumFromName(const std::string& name) {
    const auto value = enumNamed<Enum>(name);
    if (!value) throw std::runtime_error("unknown name \"" + name + "\" in a fight record");
    return *value;
}

// Reads a record line as serializeRecord writes it (compact, no escapes) without building
// a document: merging and resuming read millions. Anything else makes it give up, and the
// full JSON parser reads the line (and words what is wrong with it).
class LineScanner {
public:
    // Keeps pointers into the line, which must outlive the scan. A scanner serves one line only,
    // since neither the position nor the seen keys are ever reset.
    explicit LineScanner(std::string_view line) : at_{line.data()}, end_{line.data() + line.size()} {}

    // On false the record may already be partly filled, so the caller has to drop it.
    bool parse(FightRecord& r) {
        if (!eat('{')) return false;
        do {
            std::string_view key;
            if (!text(key) || !eat(':') || !value(key, r)) return false;
        } while (eat(','));
        // The line must end right at the brace: even a trailing space or newline is refused. With
        // 17 keys the full mask is (1 << 17) - 1 = 131071, so one missing bit is enough to fail.
        return eat('}') && at_ == end_ && seen_ == (1u << recordKeys.size()) - 1;
    }

private:
    // Moves on only when the character matches. A failed try leaves the position alone, which lets
    // callers test for a comma or a closing bracket and then try something else.
    bool eat(char c) {
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }

    // Gives a view into the line, without the quotes. A backslash ends the scan because an
    // unescaped text would need a copy of its own.
    bool text(std::string_view& out) {
        if (!eat('"')) return false;
        const char* start = at_;
        while (at_ != end_ && *at_ != '"') {
            if (*at_ == '\\') return false;
            ++at_;
        }
        out = {start, static_cast<std::size_t>(at_ - start)};
        return eat('"');
    }

    // JSON's number grammar: an optional minus, no leading zeros, an optional fraction and
    // exponent; a whole number has neither. Anything else is left to the JSON library.
    template <typename Number>
    bool number(Number& out) {
        // Finds where the number ends by the grammar first, without moving at_, and converts
        // afterwards. from_chars alone would accept spellings such as 007 that JSON forbids.
        const char* stop = at_;
        if (stop != end_ && *stop == '-') ++stop;
        const char* digits = stop;
        while (stop != end_ && *stop >= '0' && *stop <= '9') ++stop;
        // A lone minus has no digits and fails; 0 and -0 pass, while 007 has three digits after a
        // leading zero and fails.
        if (stop == digits || (*digits == '0' && stop - digits > 1)) return false;
        if (stop != end_ && (*stop == '.' || *stop == 'e' || *stop == 'E')) {
            // A whole-number field refuses even 3.0 or 1e2, just as whole() does on the other
            // path.
            if constexpr (std::is_integral_v<Number>) return false;
            // moreDigits takes its pointer by reference, so stop ends up behind the fraction. A
            // point without digits, as in "1.", is refused.
            if (*stop == '.' && !moreDigits(++stop)) return false;
            if (stop != end_ && (*stop == 'e' || *stop == 'E')) {
                ++stop;
                if (stop != end_ && (*stop == '+' || *stop == '-')) ++stop;
                if (!moreDigits(stop)) return false;
            }
        }
        // from_chars checks the range: 2147483648 does not fit a 32-bit int and gives an error
        // instead of wrapping. For an unsigned field it does not accept a minus at all, so read
        // stays at the start and -1 fails.
        const auto [read, error] = std::from_chars(at_, stop, out);
        if (error != std::errc{} || read != stop) return false;
        at_ = stop;
        return true;
    }

    bool moreDigits(const char*& at) const {
        const char* first = at;
        while (at != end_ && *at >= '0' && *at <= '9') ++at;
        return at != first;
    }

    // An unknown name only stops the scan here; the error that quotes it comes from enumFromName
    // when the line is read again.
    template <typename Enum>
    bool name(Enum& out) {
        std::string_view word;
        if (!text(word)) return false;
        const auto found = enumNamed<Enum>(word);
        if (found) out = *found;
        return found.has_value();
    }

    template <typename Enum>
    bool counts(std::map<Enum, int>& out) {
        if (!eat('{')) return false;
        if (eat('}')) return true;
        do {
            Enum key{};
            // The name is checked before out[key] is touched, so an unknown one adds no entry. A
            // name that comes twice keeps its last count.
            if (!name(key) || !eat(':') || !number(out[key])) return false;
        } while (eat(','));
        return eat('}');
    }

    bool wounds(std::map<std::pair<game::BodyPart, game::WoundType>, int>& out) {
        if (!eat('[')) return false;
        if (eat(']')) return true;
        do {
            game::BodyPart part{};
            game::WoundType wound{};
            int count = 0;
            if (!eat('[') || !name(part) || !eat(',') || !name(wound) || !eat(',') || !number(count) || !eat(']')) {
                return false;
            }
            // A repeated pair keeps its last count, as in woundsFromJson.
            out[{part, wound}] = count;
        } while (eat(','));
        return eat(']');
    }

    // Every key must come, once: a line that lacks one goes to the full parser's error.
    static constexpr std::array<std::string_view, 17> recordKeys{
        "actions", "attackerFumbles", "attacks", "bloodLossA", "bloodLossB",    "cause",
        "counterFumbles", "counters", "frames", "index",  "innerDamage", "outcome",
        "seed",    "slips",           "statesEntered", "turns", "wounds"};

    // A key's place in recordKeys is both its bit in seen_ and its case label, so inserting a key
    // shifts the labels of those behind it. For example "attacks" is at place 2, sets bit 4 and is
    // read by case 2. The default case is reached only by place 16, the wounds.
    bool value(std::string_view key, FightRecord& r) {
        const auto found = std::find(recordKeys.begin(), recordKeys.end(), key);
        if (found == recordKeys.end()) return false;
        const auto bit = 1u << (found - recordKeys.begin());
        // A key that comes a second time is refused before its value is read.
        if ((seen_ & bit) != 0) return false;
        seen_ |= bit;
        switch (found - recordKeys.begin()) {
            case 0: return counts(r.actions);
            case 1: return number(r.attackerFumbles);
            case 2: return number(r.attacks);
            case 3: return number(r.bloodLossA);
            case 4: return number(r.bloodLossB);
            case 5: return name(r.cause);
            case 6: return number(r.counterFumbles);
            case 7: return number(r.counters);
            case 8: return number(r.frames);
            case 9: return number(r.index);
            case 10: return counts(r.innerDamage);
            case 11: return name(r.outcome);
            case 12: return number(r.seed);
            case 13: return number(r.slips);
            case 14: return counts(r.statesEntered);
            case 15: return number(r.turns);
            default: return wounds(r.wounds);
        }
    }

    const char* at_;
    const char* end_;
    // One bit for each key already met. The full mask in parse shifts by the number of keys, so
    // there must be fewer than 32 of them.
    std::uint32_t seen_ = 0;
};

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
        // Up to 64 names fit without a heap allocation. The names differ from one another, so
        // sorting the pairs never comes down to the counts.
        boost::container::small_vector<std::pair<std::string_view, int>, 64> named;
        for (const auto& [key, count] : counts) named.emplace_back(magic_enum::enum_name(key), count);
        std::sort(named.begin(), named.end());
        line_ += '{';
        for (const auto& [text, count] : named) {
            // Comparing addresses tells the first entry from the others. With no counts the loop
            // body does not run, so front() is not called on an empty vector.
            if (&text != &named.front().first) line_ += ',';
            quoted(text);
            line_ += ':';
            integer(count);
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
    // The library's parser stores numbers without a minus as unsigned and those with one as
    // signed, so each kind is compared in its own 64-bit type before the cast. 4294967295 passes
    // for the seed but not for an int field, and -1 fails for the seed because its minimum is 0. A
    // fraction such as 3.0 matches neither branch and reaches the throw.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<Whole>::max())) return static_cast<Whole>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= static_cast<std::int64_t>(std::numeric_limits<Whole>::min()) &&
            number <= static_cast<std::int64_t>(std::numeric_limits<Whole>::max())) {
            return static_cast<Whole>(number);
        }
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

// The writer does not sort record keys, so these calls must stand in byte order: counterFumbles
// comes before counters because 'F' is less than 's'. A new field goes in at its sorted place, not
// at the end.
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
    out.key("wounds").wounds(r.wounds);
    return out.finish();
}

// A record left half filled by a failed scan is dropped here, so callers see a whole one or none.
std::optional<FightRecord> scanRecord(std::string_view line) {
    FightRecord record;
    if (LineScanner(line).parse(record)) return record;
    return std::nullopt;
}

// Takes the keys in any order and with any spacing, and ignores keys it does not know, which the
// scanner refuses. A missing key makes at() throw.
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
        return r;
    } catch (const nlohmann::json::exception& error) {
        // Parse errors, missing keys and values of the wrong kind are turned into the
        // runtime_error that the helpers throw, so callers have one type to catch.
        throw std::runtime_error(std::string("malformed fight record: ") + error.what());
    }
}

// The line is scanned twice at worst, and a throw can come only from the second reader once the
// first has given up.
FightRecord parseRecord(const std::string& line) {
    if (auto fast = scanRecord(line)) return std::move(*fast);
    return readRecordJson(line);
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
