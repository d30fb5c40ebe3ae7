// Content read again while the game runs: the files as bytes, their documents, what changed
// between two versions of them (value by value), which values only start-up can apply, and the
// swap of accepted documents into the running game's.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace live_content {

using json = nlohmann::json;

// Files by their path relative to the assets folder ("raws/en/colors.json"), as overrides name them.
using Documents = std::map<std::string, json>;
// Each file's bytes; nothing for a file that cannot be read.
using Bytes = std::map<std::string, std::optional<std::string>>;
using Hashes = std::map<std::string, std::uint64_t>;

// config.json, every content file in load order, then the glyph atlas image: what the game reads.
std::vector<std::string> contentFiles(const std::string& language);
bool isJson(const std::string& file);
// Where a file of contentFiles() lies for the tree under `root`: an atlas file the tree does not
// hold is the build's.
std::string pathOf(const std::string& root, const std::string& file);

Bytes readBytes(const std::string& root, const std::vector<std::string>& files);
// FNV-1a 64 of each file's bytes (a file that cannot be read has its own value).
Hashes hashes(const Bytes& bytes);

// The JSON files' documents, parsed as loading parses them (an optional file laid over its
// built-in document, content overrides applied). Throws std::runtime_error naming the file and
// the key or line.
Documents parse(const std::string& root, const Bytes& bytes);

// The documents the running game holds now, by file (main thread).
Documents runningDocuments(const std::string& language);

// A value that only start-up applies (the world, the window, fonts, the atlas): changing it on
// the disk changes nothing in the running game, which keeps the value it started with.
bool appliesAtNextStart(const std::string& file, const std::string& pointer);

struct ValueChange {
    std::string pointer;  // JSON pointer of the value; empty for a whole file that is no JSON
    std::string before;   // the value written as JSON, "(none)" when it was not there
    std::string after;
    bool atNextStart = false;
};

struct FileChange {
    std::string file;
    std::vector<ValueChange> values;
};

// Every value (a leaf of the document, or an empty object or array) that differs between the two
// versions of each of `files`, in document order; a file that is no JSON changes as a whole.
// Files whose values are all the same are left out.
std::vector<FileChange> changes(const Documents& before, const Documents& after, const std::vector<std::string>& files);

// One line a file: "content changed: 3 values in raws/en/combat_attack_wounds_map.json:
// /STRIKE_ELBOW/woundTypes/3/chance 0.2 → 0.4, ..." (at most `listed` values, then how many more),
// each value only start-up applies marked "(applies at the next start)".
std::vector<std::string> describe(const std::vector<FileChange>& changes, std::size_t listed = 8);

// `changed` as the running game may take it: every value only start-up applies kept as in
// `running`. Returns only the files whose documents then differ from `running`'s.
Documents forTheRunningGame(const Documents& changed, const Documents& running);

// Between two frames: the documents become the running game's (each swapped with its global, so
// `documents` then holds the ones replaced), the colour, animation and combat rules tables are
// built again, and the content generation moves on.
void swapIn(Documents& documents);

}  // namespace live_content
