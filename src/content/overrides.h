// Content overrides: "--set FILE:POINTER=VALUE" changes one value of a content file for this
// process, in memory, as the file is read, so the loaders, the content checker and the content
// hash all see the overridden content, exactly as if the file on disk said it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace init {
class ContentSource;
}  // namespace init

namespace overrides {

using json = nlohmann::json;

struct Override {
    std::string file;     // relative to the assets folder, normalised
    std::string pointer;  // a JSON Pointer into the file's document
    json value;
    std::string flag = "--set";  // the command-line option that gave it, for messages

    // "FILE:POINTER=VALUE", the value as compact JSON: how reports and replay files write it.
    [[nodiscard]] std::string text() const;
    // "--set FILE:POINTER=VALUE" (or the flag that gave it), how errors name it.
    [[nodiscard]] std::string option() const;

    bool operator==(const Override&) const = default;
};

// Parses "FILE:POINTER=VALUE"; throws std::invalid_argument saying what is wrong with it.
Override parse(const std::string& text);

// The set applied whenever a content file is read, empty unless a tool sets one.
const std::vector<Override>& active();
void setActive(std::vector<Override> overrides);

// Makes a set active for its lifetime, then puts the one before back.
class Scope {
public:
    explicit Scope(std::vector<Override> overrides);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    std::vector<Override> previous_;
};

// The path of `path` relative to the assets folder `root`, as overrides name files; a file of the
// build's glyph atlas is named by its place in the tree ("graphics/cp437_mappings.json").
std::string relativeTo(const std::string& root, const std::string& path);

// Applies one override to its file's document, or says why it cannot: the pointer names
// nothing, or the value is not of the kind of the one it replaces (naming the option, file and pointer).
std::optional<std::string> applyTo(const Override& o, json& document);

// Applies the active overrides of `file` (relative to the assets folder) to its document, in
// order. Throws std::runtime_error naming the option, the file and the pointer when the pointer
// names nothing or the value is not of the kind of the one it replaces.
void apply(const std::string& file, json& document);

// Everything wrong with the source's overrides, one message each, naming the option, the file
// and the pointer: a file that is not content, a pointer that names nothing, a value of another
// kind, or content the checker refuses with the overrides but not without them. Empty when there
// are none, or when the configuration cannot be read (loading the content then says what is wrong).
std::vector<std::string> problems(const init::ContentSource& source);
// The same for the active set on the content under `assetsDirectory`.
std::vector<std::string> problems(const std::string& assetsDirectory);

}  // namespace overrides
