#include "content/json_checks.h"

#include <fmt/format.h>

namespace content_check {
namespace {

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
    if (!value.is_primitive() || value.is_null()) return kind;
    const auto text = value.dump();
    return text.size() <= 40 ? kind + " " + text : kind;
}

// Sums of float chances in content are written to two decimals; this absorbs rounding.
constexpr double chanceSlack = 1e-6;

}  // namespace

std::string describe(const Problem& problem) {
    return fmt::format("{}: {}: {}", problem.file, problem.path.empty() ? "(whole file)" : problem.path,
                       problem.message);
}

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
        report(path, fmt::format("missing required key \"{}\" ({})", key, kindName(kind)));
        return nullptr;
    }
    return expect(*found, path / key, kind) ? &*found : nullptr;
}

const json* FileChecker::optional(const json& parent, const Path& path, const std::string& key, Kind kind) const {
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
    if (sum > 1.0 + chanceSlack) report(path, fmt::format("chances sum to {:.4g}, above 1", sum));
}

const json* FileChecker::requireList(const json& parent, const Path& path, const std::string& key, Kind kind) const {
    const json* list = require(parent, path, key, Kind::ARRAY);
    if (!list) return nullptr;
    if (list->empty()) report(path / key, "empty list");
    bool allOfKind = true;
    for (std::size_t i = 0; i < list->size(); ++i) allOfKind = expect((*list)[i], path / key / i, kind) && allOfKind;
    return allOfKind && !list->empty() ? list : nullptr;
}

}  // namespace content_check
