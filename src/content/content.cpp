#include "content/content.h"

#include <filesystem>
#include <stdexcept>

#include <boost/algorithm/string.hpp>
#include <spdlog/spdlog.h>

#include "content/colors.h"
#include "content/combat_rules.h"
#include "content/content_source.h"
#include "content/json_numbers.h"
#include "content/json_parse.h"
#include "content/loaders.h"
#include "content/overrides.h"
#include "content/world_settings.h"
#include "core/combat_rules.h"

json configJSON, activityJSON, uiStringsJSON, colorsJSON, environmentJSON, floraJSON, humanJSON, levelsJSON,
    materialsJSON, namegenJSON, professionJSON, particleEffectsJSON, cp437SpritesJSON, cp437MappingsJSON,
    animationsJSON, worldGenJSON, muscleJSON, timeJSON, levelCurvesJSON, behaviorTreeConfigJSON, itemsJSON,
    thesaurusJSON, combatActionToStateJSON, combatAttackWoundsJSON, combatAvailableActionsByStateJSON, combatRulesJSON;

std::map<int, Rectangle> spriteDrawFrames;
std::map<int, std::pair<char, int>> spriteNumberToCP437_char_and_UTF16;
std::map<char, int> CP437_charToSpriteNumber;
std::map<std::string, json> environmentTilesMap;
std::map<std::string, json> colorsMap;
std::map<std::string, AnimationObject> animationsMap;

namespace init {
namespace {

// The function-local static is built on first use, so the root is ready even for a caller that
// runs during static initialisation.
std::string& assetsRoot() {
    static std::string root = "assets";
    return root;
}

// The build writes the glyph atlas beside its programs, so every program of one build finds the same.
std::string& generatedGraphicsRoot() {
    static std::string root = [] {
        std::error_code unknown;
        const auto program = std::filesystem::read_symlink("/proc/self/exe", unknown);
        return (unknown ? std::filesystem::path{"graphics"} : program.parent_path() / "graphics").string();
    }();
    return root;
}

std::string graphicsPath(const std::string& name) { return graphicsFile(assetsRoot(), name); }

std::uint64_t generation = 0;

// Runs one table-building step; any JSON error is re-thrown naming the file it came from.
template <typename Step>
void fromFile(const std::string& path, Step step) {
    // Catches anything derived from std::exception, so a failed std::stoi gets the path in front
    // just as a JSON error does. The original exception type is lost, and callers see a
    // std::runtime_error.
    try {
        step();
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

// Text that does not start with a hexadecimal number, or is too large for an int, gives 0 instead
// of an error. "00C4" gives 196, while "U+00C4" gives 0 because 'U' is no hex digit.
int parseHex(const std::string& text) {
    try {
        return std::stoi(text, nullptr, 16);
    } catch (const std::exception&) {
        return 0;
    }
}

// Needs colorsMap and spriteDrawFrames already filled. "NONE" sets a flag instead of a colour; a
// name the colour table lacks is logged by getColor and comes out transparent, without stopping
// the load.
SpriteComponentASCII animationFrame(const json& frame) {
    SpriteComponentASCII sprite;
    const auto bg = frame.at("bg_color").get<std::string>();
    const auto fg = frame.at("fg_color").get<std::string>();
    if (bg == "NONE") {
        sprite.noBackgroundColor = true;
    } else {
        sprite.bgColor = util::getColor(bg);
    }
    if (fg == "NONE") {
        sprite.noForegroundColor = true;
    } else {
        sprite.fgColor = util::getColor(fg);
    }
    sprite.spriteNumber = wholeNumber<int>(frame.at("sprite_number"));
    // operator[] adds an all-zero rectangle when the sprite number has no atlas cell, so an
    // unknown number yields an empty frame and a new map entry rather than an exception.
    sprite.spriteFrame = spriteDrawFrames[sprite.spriteNumber];
    return sprite;
}

}  // namespace

void loadSpriteFrames(const json& sprites, const std::string& path) {
    fromFile(path, [&sprites] {
        for (const auto& cp437Sprite : sprites.at("frames")) {
            const int spriteNo = spriteNumberFromFilename(cp437Sprite.at("filename").get<std::string>());
            const auto& f = cp437Sprite.at("frame");
            // The value is read as an int through wholeNumber and only then widened to the float
            // that raylib's Rectangle holds.
            const auto cell = [&](const char* key) { return static_cast<float>(wholeNumber<int>(f.at(key))); };
            const Rectangle frame{cell("x"), cell("y"), cell("w"), cell("h")};
            SPDLOG_DEBUG("Got sprite number {}, frame : [x:{}, y:{}, w:{}, h:{}]", spriteNo, frame.x, frame.y,
                         frame.width, frame.height);
            spriteDrawFrames[spriteNo] = frame;
        }
    });
}

void loadCharacterMaps(const json& mappings, const std::string& path) {
    fromFile(path, [&mappings] {
        for (const auto& sprite : mappings) {
            const int spriteNo = wholeNumber<int>(sprite.at("sprite_number"));
            const auto utf16 = parseHex(sprite.at("codepoint_UTF16").get<std::string>());
            const auto chars = sprite.at("char_cp437").get<std::string>();
            // Only the first byte is kept, so a character that takes several bytes in UTF-8 is cut
            // to its lead byte, and an empty string becomes '\0'.
            const char cp437Char = chars.empty() ? '\0' : chars[0];
            spriteNumberToCP437_char_and_UTF16[spriteNo] = {cp437Char, utf16};
            // Sprites that reduce to the same byte share one key here, and the last in the file
            // wins. The map by sprite number above still holds each of them.
            CP437_charToSpriteNumber[cp437Char] = spriteNo;
            SPDLOG_DEBUG("sprite #{} ----- char: '{}' --- UTF16: {}", spriteNo, cp437Char, utf16);
        }
    });
}

void loadTileDefinitions(const json& environment, const std::string& path) {
    fromFile(path, [&environment] {
        for (const auto& tile : environment) {
            const auto id = tile.at("id").get<std::string>();
            // The whole JSON object is stored under its id; a later tile with the same id replaces
            // the earlier one.
            environmentTilesMap[id] = tile;
            SPDLOG_DEBUG("Loading env tile {}", id);
        }
    });
}

void loadColors(const json& colors, const std::string& path) {
    fromFile(path, [&colors] {
        for (const auto& color : colors) {
            const auto name = color.at("name").get<std::string>();
            // Keys are stored in upper case because getColor upper-cases the name it looks up. A
            // key kept in mixed case would never be found.
            colorsMap[boost::to_upper_copy(name)] = color;
            SPDLOG_DEBUG("Loading color {}", name);
        }
    });
}

void loadAnimations(const json& animations, const std::string& path) {
    fromFile(path, [&animations] {
        for (const auto& [key, value] : animations.items()) {
            SPDLOG_DEBUG("Starting load animation {}", key);
            AnimationObject animation;
            animation.id = key;
            for (const auto& frame : value.at("frames")) {
                // Each list element pairs the finished sprite with its duration in seconds, in
                // file order.
                animation.animationList.emplace_back(animationFrame(frame), frame.at("duration_seconds").get<double>());
            }
            animationsMap[key] = animation;
            SPDLOG_DEBUG("[Animation] Loaded animation \"{}\"", key);
        }
    });
}

void setAssetsDirectory(const std::string& directory) { assetsRoot() = directory; }
const std::string& assetsDirectory() { return assetsRoot(); }
std::string rawsDirectory() { return assetsRoot() + "/" + rawsFolder(); }
std::string rawsFolder() { return "raws/" + configJSON.at("game_language").get<std::string>() + "/"; }

// Overrides are matched by the path relative to the assets root, so that root must be set before
// any file is read.
json readJSONFile(const std::string& path) {
    json document = content_json::readFile(path);
    overrides::apply(overrides::relativeTo(assetsRoot(), path), document);
    return document;
}

void layOver(json& under, const json& over) {
    if (!under.is_object() || !over.is_object()) {
        under = over;
        return;
    }
    for (const auto& [key, value] : over.items()) layOver(under[key], value);
}

json laidOverBuiltIn(json (*builtIn)(), json read) {
    if (!builtIn) return read;
    json document = builtIn();
    layOver(document, read);
    return document;
}

std::optional<json> builtInDocument(const std::string& file) {
    for (const auto& content : contentFiles("", "")) {
        if (content.builtIn && std::filesystem::path(content.path).filename() == std::filesystem::path(file).filename()) {
            return content.builtIn();
        }
    }
    return std::nullopt;
}

json parseJSONText(std::string_view text, const std::string& path) { return content_json::parseText(text, path); }

// A name with neither '-' nor '.' is a single piece and throws here. "atlas.png" has two pieces,
// but std::stoi then throws on "atlas".
int spriteNumberFromFilename(const std::string& filename) {
    std::vector<std::string> pieces;
    boost::split(pieces, filename, boost::is_any_of("-."));
    if (pieces.size() < 2) throw std::runtime_error("sprite filename \"" + filename + "\" has no number");
    return std::stoi(pieces[pieces.size() - 2]);
}

bool buildGenerates(const std::string& fileName) {
    return fileName == "cp437_20x20_sprites.png" || fileName == "cp437_20x20_sprites.json" ||
           fileName == "cp437_mappings.json";
}

const std::string& generatedGraphicsDirectory() { return generatedGraphicsRoot(); }
void setGeneratedGraphicsDirectory(const std::string& directory) { generatedGraphicsRoot() = directory; }

std::string graphicsFile(const std::string& root, const std::string& name) {
    const auto inTree = root + "/graphics/" + name;
    if (!buildGenerates(name) || std::filesystem::exists(inTree)) return inTree;
    return generatedGraphicsRoot() + "/" + name;
}

std::string atlasImagePath(const std::string& root) { return graphicsFile(root, "cp437_20x20_sprites.png"); }

std::vector<ContentFile> contentFiles(const std::string& root, const std::string& language) {
    const auto raws = root + "/raws/" + language + "/";
    return {
        {raws + "activity.json", &activityJSON},
        {raws + "ui_strings.json", &uiStringsJSON},
        {raws + "colors.json", &colorsJSON},
        {raws + "environment.json", &environmentJSON},
        {raws + "flora.json", &floraJSON},
        {raws + "human.json", &humanJSON},
        {raws + "levels.json", &levelsJSON},
        {raws + "materials.json", &materialsJSON},
        {raws + "name_gen.json", &namegenJSON},
        {raws + "professions.json", &professionJSON},
        {raws + "particle_effects.json", &particleEffectsJSON},
        {graphicsFile(root, "cp437_20x20_sprites.json"), &cp437SpritesJSON},
        {graphicsFile(root, "cp437_mappings.json"), &cp437MappingsJSON},
        {graphicsFile(root, "animations.json"), &animationsJSON},
        {raws + "worldgen.json", &worldGenJSON},
        {raws + "muscle.json", &muscleJSON},
        {raws + "time.json", &timeJSON},
        {raws + "levelCurves.json", &levelCurvesJSON},
        {root + "/bts/bt_config.json", &behaviorTreeConfigJSON},
        {raws + "items.json", &itemsJSON},
        {raws + "eng_synonyms.json", &thesaurusJSON},
        {raws + "combat_action_to_state_map.json", &combatActionToStateJSON},
        {raws + "combat_attack_wounds_map.json", &combatAttackWoundsJSON},
        {raws + "combat_available_actions_per_state.json", &combatAvailableActionsByStateJSON},
        {raws + "combat_rules.json", &combatRulesJSON, builtInCombatRules},
    };
}

void loadJSONData(const ContentSource& source) {
    ++generation;
    setAssetsDirectory(source.assetsDirectory());
    configJSON = source.config().loaded();
    fromFile(source.config().path, [] { configJSON.at("game_language").get<std::string>(); });
    SPDLOG_DEBUG("Got language path: {}", *source.language());
    const auto raws = rawsDirectory();
    for (const auto& file : source.contentFiles()) *file.target = file.loaded();

    loadSpriteFrames(cp437SpritesJSON, graphicsPath("cp437_20x20_sprites.json"));
    loadCharacterMaps(cp437MappingsJSON, graphicsPath("cp437_mappings.json"));
    loadTileDefinitions(environmentJSON, raws + "environment.json");
    loadColors(colorsJSON, raws + "colors.json");
    loadAnimations(animationsJSON, graphicsPath("animations.json"));
    loadCombatRules(combatRulesJSON, raws + "combat_rules.json");
}

void loadJSONData() { loadJSONData(ContentSource(assetsRoot(), overrides::active())); }

std::uint64_t contentGeneration() { return generation; }

void contentChanged() { ++generation; }

void rebuildContentTables() {
    ++generation;
    colorsMap.clear();
    animationsMap.clear();
    loadColors(colorsJSON, rawsDirectory() + "colors.json");
    loadAnimations(animationsJSON, graphicsPath("animations.json"));
    loadCombatRules(combatRulesJSON, rawsDirectory() + "combat_rules.json");
}

void clearContentTables() {
    ++generation;
    spriteDrawFrames.clear();
    spriteNumberToCP437_char_and_UTF16.clear();
    CP437_charToSpriteNumber.clear();
    environmentTilesMap.clear();
    colorsMap.clear();
    animationsMap.clear();
    game::resetCombatRules();
}

ConfigValues configFileValues() { return configValues(configJSON, assetsRoot() + "/config.json"); }

ConfigValues configValues(const json& config, const std::string& path) {
    ConfigValues values;
    fromFile(path, [&values, &config] {
        const auto& render = config.at("render_data");
        values.screenWidth = wholeNumber<int>(render.at("screen").at("width"));
        values.screenHeight = wholeNumber<int>(render.at("screen").at("height"));
        values.viewportWidth = wholeNumber<int>(render.at("game_world_viewport").at("width"));
        values.viewportHeight = wholeNumber<int>(render.at("game_world_viewport").at("height"));
        values.worldWidth = wholeNumber<int>(config.at("world_data").at("width"));
        values.worldHeight = wholeNumber<int>(config.at("world_data").at("height"));
        // The value is not used; at() throws when the key is absent, so a configuration without
        // fonts fails here with the file named.
        config.at("fonts");
    });
    // Checked here so that a bad world stops start-up before anything is allocated.
    worldSettings(configJSON, availableMemoryBytes());
    return values;
}

}  // namespace init
