#include "arena/fight/fight_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "arena/fight/enum_names.h"

namespace arena {
namespace {

// Reads a record line as serializeRecord writes it (compact, no escapes) without building
// a document: merging and resuming read millions. Anything else makes it give up, and the
// full JSON parser reads the line (and words what is wrong with it).
class LineScanner {
public:
    explicit LineScanner(std::string_view line) : at_{line.data()}, end_{line.data() + line.size()} {}

    bool parse(FightRecord& r) {
        if (!eat('{')) return false;
        do {
            std::string_view key;
            if (!text(key) || !eat(':') || !value(key, r)) return false;
        } while (eat(','));
        return eat('}') && at_ == end_ && (seen_ & requiredKeys) == requiredKeys;
    }

private:
    bool eat(char c) {
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }

    bool text(std::string_view& out) {
        if (!eat('"')) return false;
        const char* start = at_;
        const auto* quote = static_cast<const char*>(std::memchr(at_, '"', static_cast<std::size_t>(end_ - at_)));
        if (quote == nullptr) return false;
        out = {start, static_cast<std::size_t>(quote - start)};
        if (out.find('\\') != std::string_view::npos) return false;
        at_ = quote + 1;
        return true;
    }

    // JSON's number grammar: an optional minus, no leading zeros, an optional fraction and
    // exponent; a whole number has neither. Anything else is left to the JSON library.
    template <typename Number>
    bool number(Number& out) {
        const char* stop = at_;
        if (stop != end_ && *stop == '-') ++stop;
        const char* digits = stop;
        while (stop != end_ && *stop >= '0' && *stop <= '9') ++stop;
        if (stop == digits || (*digits == '0' && stop - digits > 1)) return false;
        if (stop != end_ && (*stop == '.' || *stop == 'e' || *stop == 'E')) {
            if constexpr (std::is_integral_v<Number>) return false;
            if (*stop == '.' && !moreDigits(++stop)) return false;
            if (stop != end_ && (*stop == 'e' || *stop == 'E')) {
                ++stop;
                if (stop != end_ && (*stop == '+' || *stop == '-')) ++stop;
                if (!moreDigits(stop)) return false;
            }
        }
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
            out[{part, wound}] = count;
        } while (eat(','));
        return eat(']');
    }

    // Every key comes once at most, and every one but those added later must come: a line that
    // lacks one goes to the full parser's error.
    static constexpr std::array<std::string_view, 19> recordKeys{
        "actions", "attackerFumbles", "attacks", "bloodLossA", "bloodLossB",    "cause",
        "counterFumbles", "counters", "frames", "index",  "innerDamage", "outcome",
        "seed",    "slips",           "statesEntered", "turns", "wounds", "woundsByAction", "winnerDeathFrames"};
    static constexpr std::uint32_t requiredKeys = (1u << 17) - 1;

    bool value(std::string_view key, FightRecord& r) {
        // Written in this order: the key after the last one read is tried first.
        const auto expected = recordKeys.begin() + static_cast<std::ptrdiff_t>(nextKey_);
        const auto found = nextKey_ < recordKeys.size() && *expected == key
                               ? expected
                               : std::find(recordKeys.begin(), recordKeys.end(), key);
        if (found == recordKeys.end()) return false;
        nextKey_ = static_cast<std::size_t>(found - recordKeys.begin()) + 1;
        const auto bit = 1u << (found - recordKeys.begin());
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
            case 16: return wounds(r.wounds);
            case 17: return counts(r.woundsByAction);
            default: return number(r.winnerDeathFrames);
        }
    }

    const char* at_;
    const char* end_;
    std::uint32_t seen_ = 0;
    std::size_t nextKey_ = 0;
};

}  // namespace

std::optional<FightRecord> scanRecord(std::string_view line) {
    FightRecord record;
    if (LineScanner(line).parse(record)) return record;
    return std::nullopt;
}

}  // namespace arena
