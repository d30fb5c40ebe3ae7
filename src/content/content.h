// Configuration and content: every JSON file the game reads, loaded once at start,
// and the look-up tables derived from them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/components/graphics.h"
#include "core/raylib_types.h"

using json = nlohmann::json;

extern json configJSON;
extern json activityJSON;
extern json uiStringsJSON;
extern json colorsJSON;
extern json environmentJSON;
extern json floraJSON;
extern json humanJSON;
extern json levelsJSON;
extern json materialsJSON;
extern json namegenJSON;
extern json professionJSON;
extern json particleEffectsJSON;
extern json cp437SpritesJSON;
extern json cp437MappingsJSON;
extern json animationsJSON;
extern json worldGenJSON;
extern json muscleJSON;
extern json timeJSON;
extern json levelCurvesJSON;
extern json behaviorTreeConfigJSON;
extern json itemsJSON;
extern json thesaurusJSON;
extern json combatActionToStateJSON;
extern json combatAttackWoundsJSON;
extern json combatAvailableActionsByStateJSON;
extern json combatRulesJSON;  // the built-in rules with combat_rules.json, when there is one, laid over them

extern std::map<int, Rectangle> spriteDrawFrames;
extern std::map<int, std::pair<char, int>> spriteNumberToCP437_char_and_UTF16;
extern std::map<char, int> CP437_charToSpriteNumber;
extern std::map<std::string, json> environmentTilesMap;
extern std::map<std::string, json> colorsMap;
extern std::map<std::string, AnimationObject> animationsMap;

namespace init {

// Root of the content tree ("assets" unless a tool points elsewhere).
void setAssetsDirectory(const std::string& directory);
const std::string& assetsDirectory();
std::string rawsDirectory();
// The language's raws relative to the assets folder, as content overrides name files ("raws/en/").
std::string rawsFolder();

class ContentSource;

// Every document of the source into the game's globals and the tables derived from them; the
// assets directory becomes the source's. Throws naming the file and the key, as reading would.
void loadJSONData(const ContentSource& source);
// The same from the content under assetsDirectory() with the active overrides.
void loadJSONData();
// Empties the derived tables, so content can be loaded again from another directory.
void clearContentTables();
// Moves on at every load and every clearing of the content: what a system read from the content
// into plain values it reads again when this is no longer the count it read at.
std::uint64_t contentGeneration();
// A document assigned in place, as a test sets up its own content: the content generation moves on.
void contentChanged();
// The tables built from documents that may change while the game runs (colours, animations, the
// combat rules) built again from them, once they have been swapped; the content generation moves on.
void rebuildContentTables();

// The sizes "config.json" sets: the window, the world viewport and the world in tiles.
struct ConfigValues {
    int screenWidth = 0;
    int screenHeight = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    int worldWidth = 0;
    int worldHeight = 0;
};
// Read from `configJSON`; throws naming config.json and the key.
ConfigValues configFileValues();

// Parses one file as every content file is parsed (content/json_parse.h) and applies the active
// overrides; errors name the file and the key.
json readJSONFile(const std::string& path);

// One content file after "config.json": its path and the document it loads into.
struct ContentFile {
    std::string path;
    json* document;
    // Set for a file that may be absent: the document that stands in for it, over which the
    // file, when there is one, is laid key by key.
    json (*builtIn)() = nullptr;
};
// Every content file in load order, under `root` with the raws of `language`.
std::vector<ContentFile> contentFiles(const std::string& root, const std::string& language);

// Lays `over` on `under`: an object member by member, anything else replaced whole.
void layOver(json& under, const json& over);
// What a file's parsed document stands for: laid over the built-in document for an optional
// file (`builtIn` set), itself for any other.
json laidOverBuiltIn(json (*builtIn)(), json read);
// The built-in document of an optional content file, named as overrides name files
// ("raws/en/combat_rules.json"); nothing for any other file.
std::optional<json> builtInDocument(const std::string& file);

// Whether the build writes this file of graphics/: the glyph atlas and its two descriptions.
bool buildGenerates(const std::string& fileName);
// Where the build wrote them: graphics/ beside the running program (a test may point elsewhere).
const std::string& generatedGraphicsDirectory();
void setGeneratedGraphicsDirectory(const std::string& directory);
// The file `name` of the tree's graphics/: under `root`, or the build's when the build writes it
// and the tree holds none of its own.
std::string graphicsFile(const std::string& root, const std::string& name);

// The glyph atlas image of the tree under `root`, the texture every tile and creature is drawn from.
std::string atlasImagePath(const std::string& root);

// The atlas cell named by a sprite file name: the number in its second-to-last piece
// between '-' and '.' ("glyphs-7-12.png" is 12); throws when there is none.
int spriteNumberFromFilename(const std::string& filename);

}  // namespace init
