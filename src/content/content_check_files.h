// The content checker's rules, one function per content file, and the names that
// one file defines for the others to refer to (colours, atlas cells, tile ids).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "content/json_checks.h"

namespace content_check {

// The fault of a file the build writes (the glyph atlas and its descriptions) when it is not there.
extern const char* const generatedFileMissing;

struct ContentIndex {
    std::set<std::string> colors;  // upper case, as the colour look-up keys them
    std::set<int> atlasCells;
    bool atlasKnown = false;  // without a readable atlas file, cell numbers cannot be checked
    // The atlas image's size in pixels, when it decodes.
    std::optional<std::pair<std::int64_t, std::int64_t>> atlasImageSize;
    std::set<std::string> tiles;
    // Each character of the character map and the atlas cell it is drawn from.
    std::map<std::string, std::int64_t> glyphCells;
    bool glyphsKnown = false;  // without a readable character map, glyphs cannot be checked
};

void indexColors(const json& colors, ContentIndex& index);
void indexAtlasCells(const json& atlas, ContentIndex& index);
void indexTiles(const json& tiles, ContentIndex& index);
void indexGlyphs(const json& mappings, ContentIndex& index);
// Decodes the atlas image as the game will load it; reports what keeps it from decoding.
void indexAtlasImage(const FileChecker& image, ContentIndex& index);

// Yields the language directory when "game_language" is usable.
std::optional<std::string> checkConfig(const FileChecker& file, const json& config);

void checkColors(const FileChecker& file, const json& colors, const ContentIndex& index);
void checkAtlasFrames(const FileChecker& file, const json& atlas, const ContentIndex& index);
void checkCharacterMappings(const FileChecker& file, const json& mappings, const ContentIndex& index);
void checkTiles(const FileChecker& file, const json& tiles, const ContentIndex& index);
void checkAnimations(const FileChecker& file, const json& animations, const ContentIndex& index);

void checkCalendar(const FileChecker& file, const json& time, const ContentIndex& index);
void checkNameSyllables(const FileChecker& file, const json& names, const ContentIndex& index);
void checkThesaurus(const FileChecker& file, const json& thesaurus, const ContentIndex& index);

void checkWoundChances(const FileChecker& file, const json& wounds, const ContentIndex& index);
void checkStateChances(const FileChecker& file, const json& states, const ContentIndex& index);
void checkActionsPerState(const FileChecker& file, const json& actions, const ContentIndex& index);
// The rules' numbers, pains and inner-injury chances (combat_rules.json laid over the built-in rules).
void checkCombatRules(const FileChecker& file, const json& rules, const ContentIndex& index);

// Files no running code reads yet: anything in them would be ignored, so each must be empty.
void checkUnreadList(const FileChecker& file, const json& document, const ContentIndex& index);
void checkUnreadObject(const FileChecker& file, const json& document, const ContentIndex& index);
void checkLevels(const FileChecker& file, const json& levels, const ContentIndex& index);
void checkWorldGenSteps(const FileChecker& file, const json& steps, const ContentIndex& index);

}  // namespace content_check
