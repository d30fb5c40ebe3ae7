// Building blocks of the content checker: a problem record naming file, JSON path and
// fault, and a per-file reporter that checks members and their JSON kinds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content_check {

using json = nlohmann::json;
using Path = json::json_pointer;

struct Problem {
    std::string file;
    std::string path;  // JSON pointer; empty for the file as a whole
    std::string message;
};

// "file: path: message", one line.
std::string describe(const Problem& problem);

// The name of `names` nearest to `word` (letter case aside) when it is near enough to be a
// slip of the keyboard, so a fault can say "did you mean population?".
std::optional<std::string> nearestName(const std::string& word, const std::vector<std::string>& names);
// ", did you mean NAME?" for the nearest name, or nothing.
std::string suggestion(const std::string& word, const std::vector<std::string>& names);

enum class Kind { OBJECT, ARRAY, STRING, BOOLEAN, INTEGER, UNSIGNED, NUMBER };

// Collects the problems of one file. Every check reports what it finds and carries on,
// so one pass lists all the faults of a file rather than the first.
class FileChecker {
public:
    FileChecker(std::string file, std::vector<Problem>& problems);

    void report(const Path& path, const std::string& message) const;
    // True when `value` has the kind; otherwise reports it and yields false.
    bool expect(const json& value, const Path& path, Kind kind) const;
    // The member when present and of the kind, else reports and yields nullptr. A parent
    // that is not an object yields nullptr silently: its own check has reported it.
    const json* require(const json& parent, const Path& path, const std::string& key, Kind kind) const;
    // Like require, but an absent member is no problem.
    const json* optional(const json& parent, const Path& path, const std::string& key, Kind kind) const;
    // A chance: a number in [0, 1].
    bool expectChance(const json& value, const Path& path) const;
    // Reports a sum of chances above 1.
    void expectChanceSum(double sum, const Path& path) const;
    // An array of at least one element, every element of `kind`; yields the array or nullptr.
    const json* requireList(const json& parent, const Path& path, const std::string& key, Kind kind) const;
    // Reports each member of `object` not named in `known`: a misspelt key would otherwise be a
    // setting silently ignored.
    void onlyKnownKeys(const json& object, const Path& path, const std::vector<std::string>& known) const;

    [[nodiscard]] const std::string& file() const { return file_; }

private:
    std::string file_;
    std::vector<Problem>* problems_;
};

}  // namespace content_check
