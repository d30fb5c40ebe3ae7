#include "content/live_content.h"

#include <filesystem>
#include <set>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "content/content.h"
#include "content/json_parse.h"
#include "content/overrides.h"

namespace live_content {
namespace {

namespace fs = std::filesystem;

// What only start-up applies, by file name and JSON pointer (empty: the whole file): the world is
// generated once from its settings and tiles, the window and its fonts are opened once, the glyph
// atlas is loaded once.
struct StartOnly {
    std::string_view file;
    std::string_view pointer;
};
constexpr StartOnly startOnly[] = {
    {"config.json", "/game_language"},   {"config.json", "/seed"},   {"config.json", "/render_data"},
    {"config.json", "/world_data"},      {"config.json", "/population"}, {"config.json", "/fonts"},
    {"config.json", "/watch_content"},   {"environment.json", ""},  {"worldgen.json", ""},
    {"cp437_20x20_sprites.json", ""},    {"cp437_mappings.json", ""}, {"cp437_20x20_sprites.png", ""},
};

constexpr std::string_view none = "(none)";
constexpr std::size_t longestValue = 48;

bool within(std::string_view pointer, std::string_view prefix) {
    return prefix.empty() || pointer == prefix ||
           (pointer.starts_with(prefix) && pointer.size() > prefix.size() && pointer[prefix.size()] == '/');
}

std::string escaped(const std::string& key) {
    std::string out;
    for (const char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string shown(const json& value) {
    auto text = value.dump();
    if (text.size() > longestValue) text = text.substr(0, longestValue - 3) + "...";
    return text;
}

using Leaves = std::vector<std::pair<std::string, std::string>>;

// A document's values in document order, each with its pointer; an empty object or array is a value.
void collect(const json& value, const std::string& pointer, Leaves& leaves) {
    if (value.is_object() && !value.empty()) {
        for (const auto& [key, member] : value.items()) collect(member, pointer + "/" + escaped(key), leaves);
    } else if (value.is_array() && !value.empty()) {
        for (std::size_t i = 0; i < value.size(); ++i) collect(value[i], pointer + "/" + std::to_string(i), leaves);
    } else {
        leaves.emplace_back(pointer, shown(value));
    }
}

std::vector<ValueChange> valueChanges(const std::string& file, const json& before, const json& after) {
    Leaves old;
    Leaves now;
    collect(before, "", old);
    collect(after, "", now);
    const std::map<std::string, std::string> oldByPointer(old.begin(), old.end());
    std::set<std::string> present;
    std::vector<ValueChange> values;
    for (const auto& [pointer, value] : now) {
        present.insert(pointer);
        const auto was = oldByPointer.find(pointer);
        if (was != oldByPointer.end() && was->second == value) continue;
        values.push_back({pointer, was == oldByPointer.end() ? std::string(none) : was->second, value,
                          appliesAtNextStart(file, pointer)});
    }
    for (const auto& [pointer, value] : old) {
        if (!present.contains(pointer)) values.push_back({pointer, value, std::string(none), appliesAtNextStart(file, pointer)});
    }
    return values;
}

// Puts `running`'s value at `pointer` into `document`, or takes it out when `running` has none.
void keep(json& document, const json& running, const std::string& pointer) {
    const json::json_pointer at(pointer);
    if (running.contains(at)) {
        document[at] = running.at(at);
    } else if (document.contains(at)) {
        document[at.parent_pointer()].erase(at.back());
    }
}

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace

std::vector<std::string> contentFiles(const std::string& language) {
    std::vector<std::string> files{"config.json"};
    for (const auto& file : init::contentFiles(".", language)) files.push_back(overrides::relativeTo(".", file.path));
    files.push_back(overrides::relativeTo(".", init::atlasImagePath(".")));
    return files;
}

bool isJson(const std::string& file) { return fs::path(file).extension() == ".json"; }

std::string pathOf(const std::string& root, const std::string& file) {
    const fs::path relative(file);
    if (relative.parent_path() == "graphics") return init::graphicsFile(root, relative.filename().string());
    return root + "/" + file;
}

Bytes readBytes(const std::string& root, const std::vector<std::string>& files) {
    Bytes bytes;
    for (const auto& file : files) {
        auto text = content_json::readText(pathOf(root, file));
        bytes[file] = text.fault ? std::nullopt : std::optional<std::string>(std::move(text.text));
    }
    return bytes;
}

Hashes hashes(const Bytes& bytes) {
    Hashes out;
    // 0 stands for a file that cannot be read.
    for (const auto& [file, text] : bytes) out[file] = text ? fnv1a(*text) : 0;
    return out;
}

Documents parse(const std::string& root, const Bytes& bytes) {
    Documents documents;
    for (const auto& [file, text] : bytes) {
        if (!isJson(file)) continue;
        const auto path = pathOf(root, file);
        // An optional file stands for its built-in document, laid over it key by key when present.
        auto document = init::builtInDocument(file);
        if (!text && !document) throw std::runtime_error(path + ": cannot be read");
        if (text && document) init::layOver(*document, content_json::parseText(*text, path));
        if (!document) document = content_json::parseText(*text, path);
        overrides::apply(file, *document);
        documents.emplace(file, std::move(*document));
    }
    return documents;
}

Documents runningDocuments(const std::string& language) {
    Documents documents{{"config.json", configJSON}};
    for (const auto& file : init::contentFiles(".", language)) {
        documents.emplace(overrides::relativeTo(".", file.path), *file.document);
    }
    return documents;
}

bool appliesAtNextStart(const std::string& file, const std::string& pointer) {
    const auto name = fs::path(file).filename().string();
    for (const auto& rule : startOnly) {
        if (rule.file == name && within(pointer, rule.pointer)) return true;
    }
    return false;
}

std::vector<FileChange> changes(const Documents& before, const Documents& after, const std::vector<std::string>& files) {
    std::vector<FileChange> out;
    for (const auto& file : files) {
        const auto old = before.find(file);
        const auto now = after.find(file);
        if (old == before.end() || now == after.end()) {
            out.push_back({file, {{"", "", "", appliesAtNextStart(file, "")}}});
            continue;
        }
        auto values = valueChanges(file, old->second, now->second);
        if (!values.empty()) out.push_back({file, std::move(values)});
    }
    return out;
}

std::vector<std::string> describe(const std::vector<FileChange>& changes, std::size_t listed) {
    const std::string later = " (applies at the next start)";
    std::vector<std::string> lines;
    for (const auto& change : changes) {
        if (change.values.size() == 1 && change.values.front().pointer.empty()) {
            lines.push_back(fmt::format("content changed: {}{}", change.file,
                                        change.values.front().atNextStart ? later : ""));
            continue;
        }
        const auto count = change.values.size();
        std::string line = fmt::format("content changed: {} value{} in {}:", count, count == 1 ? "" : "s", change.file);
        for (std::size_t i = 0; i < count && i < listed; ++i) {
            const auto& value = change.values[i];
            line += fmt::format("{} {} {} → {}{}", i == 0 ? "" : ",", value.pointer, value.before, value.after,
                                value.atNextStart ? later : "");
        }
        if (count > listed) line += fmt::format(", and {} more", count - listed);
        lines.push_back(std::move(line));
    }
    return lines;
}

Documents forTheRunningGame(const Documents& changed, const Documents& running) {
    Documents out;
    for (const auto& [file, document] : changed) {
        const auto current = running.find(file);
        if (current == running.end()) continue;
        if (appliesAtNextStart(file, "")) continue;
        json kept = document;
        const auto name = fs::path(file).filename().string();
        for (const auto& rule : startOnly) {
            if (rule.file == name) keep(kept, current->second, std::string(rule.pointer));
        }
        if (kept != current->second) out.emplace(file, std::move(kept));
    }
    return out;
}

void swapIn(Documents& documents) {
    const auto language = configJSON.at("game_language").get<std::string>();
    std::map<std::string, json*> globals{{"config.json", &configJSON}};
    for (const auto& file : init::contentFiles(".", language)) globals[overrides::relativeTo(".", file.path)] = file.document;
    for (auto& [file, document] : documents) {
        const auto global = globals.find(file);
        if (global != globals.end()) std::swap(*global->second, document);
    }
    init::rebuildContentTables();
}

}  // namespace live_content
