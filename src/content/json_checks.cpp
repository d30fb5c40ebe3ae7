/*
 * Checks JSON values against what their readers expect and turns each mismatch into a problem with
 * a place and a message. The FileChecker methods build on one another: expect compares kinds,
 * require adds the lookup of a key, and requireList adds a check of the elements, with report as
 * the one way into the problem list. A caller gets a usable pointer or nullptr, so it can skip
 * what depends on a bad value and go on with the rest. The edit distance helpers serve the hints
 * for misspelt names.
 */
#include "content/json_checks.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace content_check {
namespace {

// The library stores a parsed 5 as unsigned, -5 as signed and 5.0 as a float. INTEGER takes the
// first two, UNSIGNED only the first, and NUMBER all three, so 5.0 is refused where a whole number
// is expected.
bool hasKind(const json& value, Kind kind) {
    switch (kind) {
        case Kind::OBJECT: return value.is_object();
        case Kind::ARRAY: return value.is_array();
        case Kind::STRING: return value.is_string();
        case Kind::BOOLEAN: return value.is_boolean();
        case Kind::INTEGER: return value.is_number_integer();
        case Kind::UNSIGNED: return value.is_number_unsigned();
        case Kind::NUMBER: return value.is_number();
    }
    return false;
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::OBJECT: return "an object";
        case Kind::ARRAY: return "an array";
        case Kind::STRING: return "a string";
        case Kind::BOOLEAN: return "a boolean";
        case Kind::INTEGER: return "an integer";
        case Kind::UNSIGNED: return "a non-negative integer";
        case Kind::NUMBER: return "a number";
    }
    return "?";
}

// The kind found, with the value itself when it is short enough to read in one line.
std::string foundName(const json& value) {
    const std::string kind = value.type_name();
    // Null stops here because its value would only repeat the kind, as in "null null".
    if (!value.is_primitive() || value.is_null()) return kind;
    const auto text = value.dump();
    return text.size() <= 40 ? kind + " " + text : kind;
}

// Sums of float chances in content are written to two decimals; this absorbs rounding.
constexpr double chanceSlack = 1e-6;

std::string lowerCase(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Edits (insertion, deletion, substitution, swap of neighbours) between two words.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b. The first row
    // and column compare with an empty word, so they simply count letters.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two crossed neighbours cost one edit, not two substitutions. For "rnak" and "rank"
            // at i = j = 3 the letters cross, so the cell becomes d[1][1] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// How many slips a word of a given length may hold and still be recognised.
std::size_t slipsAllowed(std::size_t length) { return length <= 4 ? 1 : length <= 8 ? 2 : 3; }

}  // namespace

std::optional<std::string> nearestName(const std::string& word, const std::vector<std::string>& names) {
    const auto lowered = lowerCase(word);
    std::optional<std::string> best;
    // Starting one above the allowance lets the strict comparison below do both jobs: it refuses
    // names too far away, and on a tie it keeps the earlier name. For "rnk" the allowance is 1, so
    // the start is 2 and "rank", at distance 1, is taken.
    std::size_t bestDistance = slipsAllowed(word.size()) + 1;
    for (const auto& name : names) {
        const auto distance = editDistance(lowered, lowerCase(name));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    return best;
}

std::string suggestion(const std::string& word, const std::vector<std::string>& names) {
    const auto nearest = nearestName(word, names);
    return nearest ? ", did you mean " + *nearest + "?" : "";
}

std::string describe(const Problem& problem) {
    return fmt::format("{}: {}: {}", problem.file, problem.path.empty() ? "(whole file)" : problem.path,
                       problem.message);
}

// Only the address of the list is kept, so the list must outlive the checker. It also lets the
// const methods add problems.
FileChecker::FileChecker(std::string file, std::vector<Problem>& problems)
    : file_{std::move(file)}, problems_{&problems} {}

void FileChecker::report(const Path& path, const std::string& message) const {
    problems_->push_back({file_, path.to_string(), message});
}

bool FileChecker::expect(const json& value, const Path& path, Kind kind) const {
    if (hasKind(value, kind)) return true;
    report(path, fmt::format("expected {}, found {}", kindName(kind), foundName(value)));
    return false;
}

const json* FileChecker::require(const json& parent, const Path& path, const std::string& key, Kind kind) const {
    if (!parent.is_object()) return nullptr;
    const auto found = parent.find(key);
    if (found == parent.end()) {
        // Reported at the parent's path, since the absent member has no place of its own in the
        // document.
        report(path, fmt::format("missing required key \"{}\" ({})", key, kindName(kind)));
        return nullptr;
    }
    // The pointer leads into `parent`, so it holds only while that document lives and is not
    // changed.
    return expect(*found, path / key, kind) ? &*found : nullptr;
}

const json* FileChecker::optional(const json& parent, const Path& path, const std::string& key, Kind kind) const {
    // A member set to null is present, so it goes on to require and is reported there as the wrong
    // kind.
    if (!parent.is_object() || !parent.contains(key)) return nullptr;
    return require(parent, path, key, kind);
}

bool FileChecker::expectChance(const json& value, const Path& path) const {
    if (!expect(value, path, Kind::NUMBER)) return false;
    const double chance = value.get<double>();
    if (chance >= 0.0 && chance <= 1.0) return true;
    report(path, fmt::format("chance {} is outside [0, 1]", value.dump()));
    return false;
}

void FileChecker::expectChanceSum(double sum, const Path& path) const {
    // A sum of 1.0000005 passes as rounding, while 1.01 is reported.
    if (sum > 1.0 + chanceSlack) report(path, fmt::format("chances sum to {:.4g}, above 1", sum));
}

const json* FileChecker::requireList(const json& parent, const Path& path, const std::string& key, Kind kind) const {
    const json* list = require(parent, path, key, Kind::ARRAY);
    if (!list) return nullptr;
    if (list->empty()) report(path / key, "empty list");
    bool allOfKind = true;
    // expect stands before && so that it runs for every element; the other way round, the first
    // bad element would silence the reports on those after it.
    for (std::size_t i = 0; i < list->size(); ++i) allOfKind = expect((*list)[i], path / key / i, kind) && allOfKind;
    return allOfKind && !list->empty() ? list : nullptr;
}

void FileChecker::onlyKnownKeys(const json& object, const Path& path, const std::vector<std::string>& known) const {
    if (!object.is_object()) return;
    for (const auto& [key, value] : object.items()) {
        // The match is exact, though the hint ignores case: "Rank" is unknown where "rank" is
        // known, and gets "did you mean rank?".
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        const auto nearest = nearestName(key, known);
        report(path / key, nearest ? fmt::format("unknown key \"{}\", did you mean {}?", key, *nearest)
                                   : fmt::format("unknown key \"{}\"; known keys: {}", key, fmt::join(known, ", ")));
    }
}

}  // namespace content_check
