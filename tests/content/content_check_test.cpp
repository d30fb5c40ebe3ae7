#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <magic_enum/magic_enum.hpp>

// The encoder is compiled privately into this file, as the checker compiles its decoder.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "content/content.h"
#include "content/content_check.h"
#include "core/vocabulary_tables.h"
#include "support/temp_assets.h"

namespace {

using nlohmann::json;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using testsupport::TempAssets;

// The fixture points the config at this absolute path, and fonts are opened and decoded by the
// check. On a machine without the font, the undamaged tree would already report a problem.
const std::string shippedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// json::array is spelled out because nested braces whose inner lists begin with a string can be
// read as an object. Cell 1 is among the four cells that the fixture's atlas defines.
json oneFrame(const std::string& fg) {
    return {{"frames", json::array({{{"sprite_number", 1}, {"fg_color", fg}, {"bg_color", "NONE"},
                                     {"duration_seconds", 0.5}}})}};
}

// The channels are strings, as the checker demands: a plain number 12 is reported as the wrong
// kind, and "300" as out of range. 255 is the highest value allowed.
json colour(const std::string& name) { return {{"name", name}, {"r", "1"}, {"g", "2"}, {"b", "255"}}; }

// A tile that fills in the optional parts as well, so that a breakage can reach into them. It
// refers only to what the fixture defines: cells 1 and 2, the colour WHITE, and itself in
// replaceWith, which lets the tree do with a single tile. One colour is in small letters and the
// other in capitals; both have to pass.
json cavernFloor() {
    return {{"id", "CAVERN_FLOOR"},
            {"name", "Floor"},
            {"desc", "Stone."},
            {"char_cp437", "."},
            {"sprite_number", 2},
            {"fg_color", "white"},
            {"bg_color", "WHITE"},
            {"impassable", false},
            {"random_fg_colors", {{"enabled", true}, {"colors", {"WHITE"}}}},
            {"random_chars", {{"enabled", true}, {"sprite_number_list", {1, 2}}}},
            {"destructible", {{"items", json::array({{{"id", "stone"}, {"min", 1}, {"max", 2}}})},
                              {"replaceWith", "CAVERN_FLOOR"}}}};
}

// The smallest tree that checks clean: every file well formed, every name the code asks for defined.
class ContentCheck : public ::testing::Test {
protected:
    ContentCheck() {
        json colors = json::array({colour("WHITE")});
        for (const auto& name : content_check::codeNamedColors) colors.push_back(colour(name));
        assets.write("raws/en/colors.json", colors);
        json frames = json::array();
        for (int cell = 0; cell < 4; ++cell) {
            frames.push_back({{"filename", "cp437_20x20-" + std::to_string(cell) + ".png"},
                              {"frame", {{"x", 20 * cell}, {"y", 0}, {"w", 20}, {"h", 20}}}});
        }
        assets.write("graphics/cp437_20x20_sprites.json", {{"frames", frames}});
        assets.write("graphics/cp437_mappings.json",
                     json::array({{{"sprite_number", 1}, {"codepoint_UTF16", "263A"}, {"char_cp437", "\x01"}},
                                  {{"sprite_number", 2}, {"codepoint_UTF16", "002E"}, {"char_cp437", "."}}}));
        assets.write("raws/en/environment.json", json::array({cavernFloor()}));
        json animations = json::object();
        for (const auto& name : content_check::codeNamedAnimations) animations[name] = oneFrame("WHITE");
        assets.write("graphics/animations.json", animations);
        assets.write("raws/en/time.json",
                     {{"tick_in_seconds", 0.5},
                      {"day_in_ticks", 24},
                      {"calendar", {{"1", {{"name", "Thaw"}, {"season", "Spring"}, {"days_in_month", 30}}},
                                    {"2", {{"name", "Seed"}, {"season", "Spring"}, {"days_in_month", 28}}}}}});
        json names = json::object();
        for (const char* key : {"start_syllables_first", "middle_syllables_first", "end_syllables_first",
                                "start_syllables_last", "middle_syllables_last", "end_syllables_last"}) {
            names[key] = {"a"};
        }
        assets.write("raws/en/name_gen.json", names);
        assets.write("raws/en/eng_synonyms.json", {{"hit", {"strike", "smite"}}});
        json wounds = json::object();
        json states = json::object();
        for (const auto action : magic_enum::enum_values<game::ActionEvent>()) {
            if (!game::isActionOffensive(action)) continue;
            const auto name = std::string(magic_enum::enum_name(action));
            wounds[name] = {{"woundTypes", json::array({{{"type", "OPEN_WOUND_CUT"}, {"chance", 0.5}},
                                                        {{"type", "CLOSED_WOUND_BRUISE_FAT"}, {"chance", 0.5}}})}};
            states[name] = {{"STUNNED", {{"chance", 0.25}}}, {"ON_GROUND", {{"chance", 0.75}}}};
        }
        assets.write("raws/en/combat_attack_wounds_map.json", wounds);
        assets.write("raws/en/combat_action_to_state_map.json", states);
        assets.write("raws/en/combat_available_actions_per_state.json", {{"COMBAT_READY", {"STRIKE_PUNCH_JAB"}}});
        writeAtlasImage(80, 20);
        edit("config.json", [](json& j) { j["fonts"]["en"] = shippedFont; });
    }

    void writeAtlasImage(int width, int height, const std::string& relative = "graphics/cp437_20x20_sprites.png") const {
        const std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height), 255);
        const auto path = assets.root() / relative;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(stbi_write_png(path.string().c_str(), width, height, 1, pixels.data(), width));
    }
    // Moves the tree's glyph atlas files into build/ of the temporary root, and reads the build's
    // from there, as a tree without an atlas of its own reads the one its build wrote.
    void atlasFromTheBuild() {
        std::filesystem::create_directories(assets.root() / "build");
        for (const char* name : {"cp437_20x20_sprites.png", "cp437_20x20_sprites.json", "cp437_mappings.json"}) {
            std::filesystem::rename(assets.root() / "graphics" / name, assets.root() / "build" / name);
        }
        init::setGeneratedGraphicsDirectory((assets.root() / "build").string());
    }

    // A file that is missing or empty makes json::parse throw, which ends the test with an error
    // and not with an empty document.
    json read(const std::string& relative) const {
        std::ifstream in(assets.root() / relative);
        return json::parse(in);
    }
    // Reads, changes and rewrites the whole file. The text passes through a JSON value, so layout
    // and repeated keys do not survive; tests about those use writeText instead.
    void edit(const std::string& relative, const std::function<void(json&)>& change) const {
        json document = read(relative);
        change(document);
        assets.write(relative, document);
    }
    // Problem lines with the temporary root left out.
    std::vector<std::string> problems() const {
        std::vector<std::string> lines;
        const auto prefix = assets.root().string() + "/";
        for (const auto& problem : content_check::checkContent(assets.root().string())) {
            auto line = content_check::describe(problem);
            // Only a prefix is removed. A path inside the message, such as that of a font in the
            // temporary folder, keeps its root, and the font test expects it so.
            if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
            lines.push_back(line);
        }
        return lines;
    }

    ~ContentCheck() override { init::setGeneratedGraphicsDirectory(builtAtlas_); }

    TempAssets assets;

private:
    const std::string builtAtlas_ = init::generatedGraphicsDirectory();
};

// The other tests of this fixture rest on this one: they list only the problems they cause, so the
// undamaged tree must give none.
TEST_F(ContentCheck, WellFormedTreeHasNoProblems) { EXPECT_THAT(problems(), IsEmpty()); }

// One way to damage a file. The expected lines are the complete set for the whole tree, so a side
// effect in another file has to be listed too, as the cave case does with three missing tiles.
struct Breakage {
    const char* what;
    const char* file;
    std::function<void(json&)> change;
    std::vector<std::string> expected;
};

TEST_F(ContentCheck, EachKindOfFaultIsOneLineNamingFilePathAndFault) {
    const std::vector<Breakage> cases = {
        {"missing required key", "config.json", [](json& j) { j.erase("seed"); },
         {"config.json: (whole file): missing required key \"seed\" (a non-negative integer)"}},
        {"wrong kind", "raws/en/colors.json", [](json& j) { j[0]["r"] = 12; },
         {"raws/en/colors.json: /0/r: expected a string, found number 12"}},
        {"colour component out of range", "raws/en/colors.json", [](json& j) { j[0]["g"] = "300"; },
         {"raws/en/colors.json: /0/g: \"300\" is not a decimal number from 0 to 255"}},
        {"world of no width", "config.json", [](json& j) { j["world_data"]["width"] = 0; },
         {"config.json: /world_data/width: 0 is below 1"}},
        {"world too narrow for the starting spots", "config.json", [](json& j) { j["world_data"]["width"] = 10; },
         {"config.json: /world_data/width: 10 is below 23, the starting creatures' columns"}},
        {"unknown world generator", "config.json", [](json& j) { j["world_data"]["generator"] = "maze"; },
         {"config.json: /world_data/generator: \"maze\" is neither \"cavern_floor\" nor \"caves\""}},
        {"negative creature count", "config.json", [](json& j) { j["population"] = {{"bears", -1}}; },
         {"config.json: /population/bears: -1 is below 0"}},
        {"unknown wound type", "raws/en/combat_attack_wounds_map.json",
         [](json& j) { j["STRIKE_PUNCH_JAB"]["woundTypes"][1]["type"] = "OPEN_WOUND_SCRATCH"; },
         {"raws/en/combat_attack_wounds_map.json: /STRIKE_PUNCH_JAB/woundTypes/1/type: "
          "\"OPEN_WOUND_SCRATCH\" is not an enumerator of WoundType"}},
        {"unknown action", "raws/en/combat_action_to_state_map.json",
         [](json& j) { j["STRIKE_PUNCH_SLAP"] = json::object(); },
         {"raws/en/combat_action_to_state_map.json: /STRIKE_PUNCH_SLAP: \"STRIKE_PUNCH_SLAP\" is not an enumerator of ActionEvent, "
          "did you mean STRIKE_PUNCH_JAB?"}},
        {"unknown state", "raws/en/combat_action_to_state_map.json",
         [](json& j) { j["STRIKE_KICK"]["DIZZY"] = {{"chance", 0.0}}; },
         {"raws/en/combat_action_to_state_map.json: /STRIKE_KICK/DIZZY: \"DIZZY\" is not an enumerator of CombatantState"}},
        {"resolved action without a roll", "raws/en/combat_attack_wounds_map.json",
         [](json& j) { j.erase("STRIKE_KICK"); },
         {"raws/en/combat_attack_wounds_map.json: (whole file): missing required key \"STRIKE_KICK\": "
          "attack resolution rolls it"}},
        {"chance above 1", "raws/en/combat_attack_wounds_map.json",
         [](json& j) { j["STRIKE_KNEE"]["woundTypes"] = json::array({{{"type", "OPEN_WOUND_CUT"}, {"chance", 1.5}}}); },
         {"raws/en/combat_attack_wounds_map.json: /STRIKE_KNEE/woundTypes/0/chance: chance 1.5 is outside [0, 1]"}},
        {"chances summing above 1", "raws/en/combat_action_to_state_map.json",
         [](json& j) { j["STRIKE_KNEE"]["STUNNED"]["chance"] = 0.5; },
         {"raws/en/combat_action_to_state_map.json: /STRIKE_KNEE: chances sum to 1.25, above 1"}},
        {"unknown action in the per-state list", "raws/en/combat_available_actions_per_state.json",
         [](json& j) { j["COMBAT_READY"].push_back("YODEL"); },
         {"raws/en/combat_available_actions_per_state.json: /COMBAT_READY/1: \"YODEL\" is not an enumerator of ActionEvent"}},
        {"tile colour not in the table", "raws/en/environment.json", [](json& j) { j[0]["bg_color"] = "MAUVE"; },
         {"raws/en/environment.json: /0/bg_color: colour \"MAUVE\" is not in the colour table"}},
        {"empty tile glyph and random lists", "raws/en/environment.json",
         [](json& j) {
             j[0]["char_cp437"] = "";
             j[0]["random_fg_colors"]["colors"] = json::array();
             j[0]["random_chars"]["sprite_number_list"] = json::array();
         },
         {"raws/en/environment.json: /0/char_cp437: empty string",
          "raws/en/environment.json: /0/random_fg_colors/colors: empty list",
          "raws/en/environment.json: /0/random_chars/sprite_number_list: empty list"}},
        {"tile replaced by an unknown tile", "raws/en/environment.json",
         [](json& j) { j[0]["destructible"]["replaceWith"] = "LAVA"; },
         {"raws/en/environment.json: /0/destructible/replaceWith: no tile definition with id \"LAVA\""}},
        {"animation frame with a missing colour and cell", "graphics/animations.json",
         [](json& j) {
             j["combatant_flying"]["frames"][0]["bg_color"] = "ULTRAVIOLET";
             j["combatant_flying"]["frames"][0]["sprite_number"] = 400;
         },
         {"graphics/animations.json: /combatant_flying/frames/0/sprite_number: atlas cell 400 does not exist",
          "graphics/animations.json: /combatant_flying/frames/0/bg_color: colour \"ULTRAVIOLET\" is not in the colour "
          "table"}},
        {"animation the code asks for", "graphics/animations.json", [](json& j) { j.erase("combatant_dead"); },
         {"graphics/animations.json: (whole file): missing animation \"combatant_dead\": the game's code asks for it"}},
        {"animation without frames", "graphics/animations.json", [](json& j) { j["wave"] = {{"frames", json::array()}}; },
         {"graphics/animations.json: /wave/frames: an animation needs at least one frame"}},
        {"colour the code asks for", "raws/en/colors.json", [](json& j) { j.erase(j.size() - 1); },
         {"raws/en/colors.json: (whole file): missing colour \"CUSTOM_PALETTE_A_4\": the game's code asks for it"}},
        {"calendar with a gap", "raws/en/time.json",
         [](json& j) { j["calendar"]["3"] = j["calendar"]["2"]; j["calendar"].erase("2"); },
         {"raws/en/time.json: /calendar: month \"2\" missing; months are numbered 1 to 2"}},
        {"empty syllable list", "raws/en/name_gen.json", [](json& j) { j["end_syllables_last"] = json::array(); },
         {"raws/en/name_gen.json: /end_syllables_last: empty list"}},
        {"synonym that is not a word", "raws/en/eng_synonyms.json", [](json& j) { j["hit"][1] = 3; },
         {"raws/en/eng_synonyms.json: /hit/1: expected a string, found number 3"}},
        {"misspelt key", "config.json", [](json& j) { j["populaton"] = {{"fighters", 3}}; },
         {"config.json: /populaton: unknown key \"populaton\", did you mean population?"}},
        {"unknown key like no known one", "config.json", [](json& j) { j["render_data"]["screen"]["depth"] = 24; },
         {"config.json: /render_data/screen/depth: unknown key \"depth\"; known keys: width, height"}},
        {"misspelt cave setting", "config.json", [](json& j) { j["world_data"]["cave"] = {{"florr_percent", 40}}; },
         {"config.json: /world_data/cave/florr_percent: unknown key \"florr_percent\", did you mean floor_percent?"}},
        {"misspelt tile key", "raws/en/environment.json", [](json& j) { j[0]["impasable"] = true; },
         {"raws/en/environment.json: /0/impasable: unknown key \"impasable\", did you mean impassable?"}},
        {"misspelt chance key", "raws/en/combat_action_to_state_map.json",
         [](json& j) { j["STRIKE_KICK"]["STUNNED"]["chanse"] = 0.1; },
         {"raws/en/combat_action_to_state_map.json: /STRIKE_KICK/STUNNED/chanse: unknown key \"chanse\", did you "
          "mean chance?"}},
        {"state name with a slip", "raws/en/combat_action_to_state_map.json",
         [](json& j) { j["STRIKE_KICK"]["STUNED"] = {{"chance", 0.0}}; },
         {"raws/en/combat_action_to_state_map.json: /STRIKE_KICK/STUNED: \"STUNED\" is not an enumerator of "
          "CombatantState, did you mean STUNNED?"}},
        {"chance that is no number", "raws/en/combat_action_to_state_map.json",
         [](json& j) { j["STRIKE_KICK"]["STUNNED"]["chance"] = "x"; },
         {"raws/en/combat_action_to_state_map.json: /STRIKE_KICK/STUNNED/chance: expected a number, found string "
          "\"x\""}},
        {"colour with a slip", "raws/en/environment.json", [](json& j) { j[0]["fg_color"] = "WHTIE"; },
         {"raws/en/environment.json: /0/fg_color: colour \"WHTIE\" is not in the colour table, did you mean WHITE?"}},
        {"watching asked for with a word", "config.json", [](json& j) { j["watch_content"] = "yes"; },
         {"config.json: /watch_content: expected a boolean, found string \"yes\""}},
        {"seed outside its type", "config.json", [](json& j) { j["seed"] = -1; },
         {"config.json: /seed: expected a non-negative integer, found number -1"}},
        {"font size of 0", "config.json", [](json& j) { j["fonts"]["default_size"] = 0; },
         {"config.json: /fonts/default_size: font size 0 is outside 6 to 48 pixels, the sizes the windows and the GUI's "
          "font atlas hold"}},
        {"font size no screen holds", "config.json", [](json& j) { j["fonts"]["default_size"] = 2000; },
         {"config.json: /fonts/default_size: font size 2000 is outside 6 to 48 pixels, the sizes the windows and the "
          "GUI's font atlas hold"}},
        {"font file that is a folder", "config.json", [](json& j) { j["fonts"]["en"] = "/usr"; },
         {"config.json: /fonts/en: font file \"/usr\" is a folder, not a file"}},
        {"entries in a file the game does not read", "raws/en/items.json", [](json& j) { j = {1, "x", nullptr}; },
         {"raws/en/items.json: (whole file): 3 entries, but the game reads nothing from this file yet: leave it []"}},
        {"unread file of the wrong kind", "raws/en/activity.json", [](json& j) { j = "hello"; },
         {"raws/en/activity.json: (whole file): expected an array, found string \"hello\""}},
        {"muscle rank out of its place", "raws/en/levels.json", [](json& j) { j["muscle"][0]["rank"] = 2; },
         {"raws/en/levels.json: /muscle/0/rank: rank 2 in position 0: ranks are looked up by position"}},
        {"world generation step of an unknown tile", "raws/en/worldgen.json",
         [](json& j) { j = json::array({{{"id", "CAVERN"}, {"desc", "Fill."}, {"tile", "LAVA"}}}); },
         {"raws/en/worldgen.json: /0/tile: no tile definition with id \"LAVA\""}},
        {"atlas cell beyond the image", "graphics/cp437_20x20_sprites.json",
         [](json& j) { j["frames"][3]["frame"]["y"] = 1; },
         {"graphics/cp437_20x20_sprites.json: /frames/3/frame: cell at x 60, y 1, 20 x 20 pixels, lies outside the "
          "80 x 20 atlas image"}},
        {"atlas cell of no pixels", "graphics/cp437_20x20_sprites.json",
         [](json& j) { j["frames"][0]["frame"]["w"] = 0; },
         {"graphics/cp437_20x20_sprites.json: /frames/0/frame: a cell of 0 x 20 pixels shows nothing"}},
        {"font file missing", "config.json", [](json& j) { j["fonts"]["en"] = "/no/such/font.ttf"; },
         {"config.json: /fonts/en: font file \"/no/such/font.ttf\" does not exist"}},
        {"AI tick of 0 seconds", "config.json", [](json& j) { j["global_tick_settings"]["ai_tick_rate_seconds"] = 0; },
         {"config.json: /global_tick_settings/ai_tick_rate_seconds: a tick must last more than 0 seconds"}},
        {"window of no width", "config.json", [](json& j) { j["render_data"]["screen"]["width"] = 0; },
         {"config.json: /render_data/screen/width: 0 is below 1"}},
        {"window wider than an int", "config.json", [](json& j) { j["render_data"]["screen"]["width"] = 4294967296; },
         {"config.json: /render_data/screen/width: 4294967296 is above 2147483647"}},
        {"window wider than a texture holds", "config.json", [](json& j) { j["render_data"]["screen"]["width"] = 100000; },
         {"config.json: /render_data/screen/width: 100000 is above 8192, the most pixels a side the graphics card's "
          "textures hold (the window would stay black)"}},
        {"viewport taller than a texture holds", "config.json",
         [](json& j) { j["render_data"]["game_world_viewport"]["height"] = 8193; },
         {"config.json: /render_data/game_world_viewport/height: 8193 is above 8192, the most pixels a side the "
          "graphics card's textures hold (the window would stay black)"}},
        {"window too small for the game's windows", "config.json",
         [](json& j) { j["render_data"]["screen"] = {{"width", 200}, {"height", 100}}; },
         {"config.json: /render_data/screen/width: 200 is below 320, the smallest window the game's own windows fit in",
          "config.json: /render_data/screen/height: 100 is below 240, the smallest window the game's own windows fit "
          "in"}},
        {"tooltip style unknown", "config.json", [](json& j) { j["gui"] = {{"tooltip", "fancy"}}; },
         {"config.json: /gui/tooltip: \"fancy\" is neither \"listing\" nor \"words\""}},
        {"tooltip style that is no text", "config.json", [](json& j) { j["gui"] = {{"tooltip", true}}; },
         {"config.json: /gui/tooltip: true is neither \"listing\" nor \"words\""}},
        {"misspelt gui key", "config.json", [](json& j) { j["gui"] = {{"toolitp", "words"}}; },
         {"config.json: /gui/toolitp: unknown key \"toolitp\", did you mean tooltip?"}},
        {"gui settings that are no object", "config.json", [](json& j) { j["gui"] = 3; },
         {"config.json: /gui: expected an object, found number 3"}},
        {"tile glyph not in the character map", "raws/en/environment.json", [](json& j) { j[0]["char_cp437"] = "€"; },
         {"raws/en/environment.json: /0/char_cp437: \"€\" is not a character of the character map "
          "(graphics/cp437_mappings.json): a tile shows one of its glyphs"}},
        {"tile glyph that is a word", "raws/en/environment.json", [](json& j) { j[0]["char_cp437"] = "NO_SUCH_GLYPH"; },
         {"raws/en/environment.json: /0/char_cp437: \"NO_SUCH_GLYPH\" is not a character of the character map "
          "(graphics/cp437_mappings.json): a tile shows one of its glyphs"}},
        {"tile glyph drawn from another cell", "raws/en/environment.json", [](json& j) { j[0]["sprite_number"] = 1; },
         {"raws/en/environment.json: /0/sprite_number: atlas cell 1 is drawn, but char_cp437 \".\" is cell 2 in the "
          "character map"}},
        {"cave too small for any cave", "config.json",
         [](json& j) { j["world_data"] = {{"width", 30}, {"height", 40}, {"generator", "caves"}, {"cave", {{"min_cave_size", 720}}}}; },
         {"config.json: /world_data/cave/min_cave_size: 720 leaves no cave: a kept cave is larger than "
          "min_cave_size and at most max_cave_percent 60% of the 30 x 40 world (720 cells)",
          "raws/en/environment.json: (whole file): missing tile definition \"CAVERN_WALL\": the cave generator places it",
          "raws/en/environment.json: (whole file): missing tile definition \"CAVE_FUNGUS\": the cave generator places it",
          "raws/en/environment.json: (whole file): missing tile definition \"LOOSE_RUBBLE\": the cave generator places "
          "it"}},
        {"day of no ticks", "raws/en/time.json", [](json& j) { j["day_in_ticks"] = 0; },
         {"raws/en/time.json: /day_in_ticks: 0 is below 1"}},
        {"character mapped to no atlas cell", "graphics/cp437_mappings.json", [](json& j) { j[0]["sprite_number"] = 99; },
         {"graphics/cp437_mappings.json: /0/sprite_number: atlas cell 99 does not exist"}},
        {"cell number that wraps round an int", "raws/en/environment.json",
         [](json& j) { j[0]["sprite_number"] = 4294967298; },
         {"raws/en/environment.json: /0/sprite_number: atlas cell 4294967298 does not exist"}},
        {"negative cell number", "graphics/animations.json",
         [](json& j) { j["combatant_default"]["frames"][0]["sprite_number"] = -1; },
         {"graphics/animations.json: /combatant_default/frames/0/sprite_number: atlas cell -1 does not exist"}},
        {"frame of no duration", "graphics/animations.json",
         [](json& j) { j["combatant_flying"]["frames"][0]["duration_seconds"] = 0; },
         {"graphics/animations.json: /combatant_flying/frames/0/duration_seconds: a frame must last more than 0 "
          "seconds"}},
    };
    for (const auto& breakage : cases) {
        SCOPED_TRACE(breakage.what);
        const auto original = read(breakage.file);
        edit(breakage.file, breakage.change);
        EXPECT_THAT(problems(), testing::UnorderedElementsAreArray(breakage.expected));
        assets.write(breakage.file, original);
    }
}

// Covers a lost letter, swapped letters and a difference in case, which all still find their name.
// No value means that nothing is near enough. "by" shows that being the start of "bystanders" does
// not count as near.
TEST(NearestName, SuggestsOnlyANameWithinAFewSlips) {
    const std::vector<std::string> names = {"fighters", "bystanders", "bears", "population", "seed"};
    struct Case {
        const char* word;
        std::optional<std::string> nearest;
    };
    for (const auto& c : {Case{"populaton", "population"}, Case{"POPULATION", "population"}, Case{"baers", "bears"},
                          Case{"sede", "seed"}, Case{"figthers", "fighters"}, Case{"zzz", std::nullopt},
                          Case{"AAA_BOGUS", std::nullopt}, Case{"by", std::nullopt}}) {
        EXPECT_EQ(content_check::nearestName(c.word, names), c.nearest) << c.word;
    }
}

TEST_F(ContentCheck, UnparsableFileIsReportedWithLineAndColumnAndTheRestIsStillChecked) {
    assets.writeText("raws/en/time.json", "{\n  \"tick_in_seconds\": ,\n}");
    // A second fault in another file shows that the parse error does not end the whole check.
    edit("raws/en/colors.json", [](json& j) { j[0].erase("b"); });
    const auto lines = problems();
    // ASSERT, because the lines are read by index next.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], testing::StartsWith("raws/en/colors.json: /0: missing required key \"b\""));
    EXPECT_THAT(lines[1], testing::StartsWith("raws/en/time.json: (whole file): unparsable JSON: parse error at "
                                              "line 2, column 22"));
}

// Whatever the game loads, the checker reads: a document of no use to the game is refused in each.
TEST_F(ContentCheck, EveryFileTheGameReadsIsChecked) {
    for (const auto& file : init::contentFiles(assets.root().string(), "en")) {
        SCOPED_TRACE(file.path);
        const auto relative = std::filesystem::relative(file.path, assets.root()).string();
        // An optional file is not shipped; written, it is read like any other.
        const bool shipped = std::filesystem::exists(file.path);
        const auto original = shipped ? read(relative) : json();
        assets.writeText(relative, "\"hello\"");
        const auto lines = problems();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.starts_with(relative + ": "); }))
            << testing::PrintToString(lines);
        if (shipped) {
            assets.write(relative, original);
        } else {
            std::filesystem::remove(file.path);
        }
    }
}

TEST_F(ContentCheck, FontsAreDecodedAndOneThatIsNoFontIsNamedWithItsKey) {
    const auto notes = (assets.root() / "fonts/notes.ttf").string();
    const auto empty = (assets.root() / "fonts/empty.ttf").string();
    // One file has bytes that are no font and the other has no bytes at all; the two get different
    // messages.
    assets.writeText("fonts/notes.ttf", "These are not glyphs.\n");
    assets.writeText("fonts/empty.ttf", "");
    const std::vector<std::pair<std::string, std::string>> cases = {{notes, "is not a TrueType or OpenType font"},
                                                                     {empty, "is empty"}};
    for (const auto& [font, fault] : cases) {
        // Each pass overwrites the same key, so the config need not be restored in between.
        edit("config.json", [&](json& j) { j["fonts"]["en"] = font; });
        EXPECT_THAT(problems(), ElementsAre("config.json: /fonts/en: font file \"" + font + "\" " + fault));
    }
}

// The same duplicate and overflow in the game's loader are tested with the loader.
TEST_F(ContentCheck, DuplicateKeysAndNumbersBeyondADoubleAreNamedByPointerAndLine) {
    assets.writeText("raws/en/time.json",
                     "{\"tick_in_seconds\": 0.5,\n \"day_in_ticks\": 24,\n \"calendar\": {\"1\": {\"name\": \"Thaw\",\n"
                     " \"season\": \"Spring\", \"days_in_month\": 30, \"name\": \"Melt\"}},\n \"day_in_ticks\": 12}");
    // 1e999 is beyond the range of a double. This text also lacks the other five syllable lists,
    // yet the number is the only fault expected for this file.
    assets.writeText("raws/en/name_gen.json", "{\"start_syllables_first\": [\"a\",\n 1e999]}");
    // ElementsAre fixes the order as well: the name file before the time file, and the nested
    // repeat before the outer one.
    EXPECT_THAT(problems(),
                ElementsAre("raws/en/name_gen.json: /start_syllables_first/1: number 1e999 on line 2 is too large: the "
                            "largest is about 1.8e308",
                            "raws/en/time.json: /calendar/1/name: duplicate key \"name\" on lines 3 and 4; only the "
                            "later one would count",
                            "raws/en/time.json: /day_in_ticks: duplicate key \"day_in_ticks\" on lines 2 and 5; only the "
                            "later one would count"));
}

TEST_F(ContentCheck, AtlasImageThatDoesNotDecodeIsAProblemAndCellsAreNotMeasured) {
    const auto image = "graphics/cp437_20x20_sprites.png";
    assets.writeText(image, "\x89PNG\r\n\x1a\n cut short");
    EXPECT_THAT(problems(), ElementsAre(testing::StartsWith(std::string(image) + ": (whole file): cannot be decoded as "
                                                            "an image; the decoder says \"")));
}

// Without its own, a tree reads the atlas its build wrote; where neither has a file, the fault
// names the build's, where the build should have written it.
TEST_F(ContentCheck, AtlasMissingFromTreeAndBuildIsAProblemAndCellsGoUnchecked) {
    atlasFromTheBuild();
    EXPECT_THAT(problems(), IsEmpty());
    for (const char* name : {"cp437_20x20_sprites.png", "cp437_20x20_sprites.json", "cp437_mappings.json"}) {
        const auto moved = assets.root() / "build" / name;
        std::filesystem::rename(moved, assets.root() / "away");
        EXPECT_THAT(problems(), ElementsAre(std::string("build/") + name +
                                            ": (whole file): missing; the build generates it (target glyph_atlas)"));
        std::filesystem::rename(assets.root() / "away", moved);
    }
}

TEST_F(ContentCheck, TheBuildsAtlasCellsAreMeasuredOnTheBuildsImage) {
    atlasFromTheBuild();
    writeAtlasImage(60, 20, "build/cp437_20x20_sprites.png");
    EXPECT_THAT(problems(), ElementsAre("build/cp437_20x20_sprites.json: /frames/3/frame: cell at x 60, y 0, 20 x 20 "
                                        "pixels, lies outside the 60 x 20 atlas image"));
    writeAtlasImage(40, 20);  // the tree's own image, of one cell fewer still, takes the build's place
    EXPECT_THAT(problems(), ElementsAre(testing::StartsWith("build/cp437_20x20_sprites.json: /frames/2/frame: cell at x 40"),
                                        testing::StartsWith("build/cp437_20x20_sprites.json: /frames/3/frame: cell at x 60")));
}

TEST_F(ContentCheck, ConfigWithoutLanguageStopsAfterTheConfig) {
    // The language decides which raws folder is read. A number there gives one line for the wrong
    // kind and one that explains why the check goes no further.
    edit("config.json", [](json& j) { j["game_language"] = 2; });
    EXPECT_THAT(problems(),
                ElementsAre("config.json: /game_language: expected a string, found number 2",
                            "config.json: (whole file): without \"game_language\" the language's content files "
                            "cannot be checked"));
}

TEST_F(ContentCheck, ProblemsInSeveralFilesAreAllReported) {
    edit("raws/en/time.json", [](json& j) { j.erase("day_in_ticks"); });
    edit("raws/en/name_gen.json", [](json& j) { j["start_syllables_first"] = "Al"; });
    // Without a number in its file name, cell 3 is no longer defined. The tiles and animations
    // written by the fixture use only cells 1 and 2, so no second line follows from this.
    edit("graphics/cp437_20x20_sprites.json", [](json& j) { j["frames"][3]["filename"] = "glyph"; });
    edit("raws/en/environment.json", [](json& j) { j[0]["impassable"] = "no"; });
    EXPECT_THAT(problems(),
                UnorderedElementsAre(
                    "raws/en/environment.json: /0/impassable: expected a boolean, found string \"no\"",
                    "raws/en/name_gen.json: /start_syllables_first: expected an array, found string \"Al\"",
                    "graphics/cp437_20x20_sprites.json: /frames/3/filename: no cell number in file name \"glyph\"",
                    "raws/en/time.json: (whole file): missing required key \"day_in_ticks\" (an integer)"));
}

TEST(ShippedContent, ChecksClean) {
    // A relative path, so the test has to run from the folder that holds assets.
    const auto problems = content_check::checkContent("assets");
    // Each problem is a failure of its own, so one run lists them all.
    for (const auto& problem : problems) ADD_FAILURE() << content_check::describe(problem);
}

// Every name the sources ask for by a string literal must be on the checker's lists.
std::set<std::string> namesInSources(const std::regex& pattern) {
    std::set<std::string> names;
    // Also relative to the working directory; the iterator throws if there is no src folder there.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("src")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        // The checker's own files are passed over, so that a name found only there does not count
        // as one the game asks for.
        if (entry.path().filename().string().rfind("content_check", 0) == 0) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // Kept in a named variable because the matches hold iterators into this string and must
        // not outlive it.
        const auto source = text.str();
        for (std::sregex_iterator it{source.begin(), source.end(), pattern}, end; it != end; ++it) {
            // Takes the first capture group, so a pattern passed in needs one, placed around the
            // bare name.
            names.insert((*it)[1].str());
        }
    }
    return names;
}

// Works in one direction: a name found in the sources must be on the matching list, but a listed
// name that no source uses is not reported. Only literals are found; a name put together at run
// time would escape the patterns.
TEST(ContentCheckNames, CoverEveryNameTheSourcesAskFor) {
    const std::set<std::string> animations(content_check::codeNamedAnimations.begin(),
                                           content_check::codeNamedAnimations.end());
    const std::set<std::string> colors(content_check::codeNamedColors.begin(), content_check::codeNamedColors.end());
    const std::set<std::string> tiles(content_check::codeNamedTiles.begin(), content_check::codeNamedTiles.end());
    // Finds quoted names beginning with combatant_ or noncombatant_ wherever they stand, not just
    // in a lookup. The raw strings carry the delimiter re because several patterns contain a
    // closing parenthesis followed by a quote, which would end a plain raw string too early.
    for (const auto& name : namesInSources(std::regex{R"re("((?:non)?combatant_[a-z_]+)")re"})) {
        EXPECT_TRUE(animations.contains(name)) << name;
    }
    // Catches direct lookups under names that do not follow the combatant_ form.
    for (const auto& name : namesInSources(std::regex{R"re(animationsMap\["([^"]+)"\])re"})) {
        EXPECT_TRUE(animations.contains(name)) << name;
    }
    // One pattern covers getColor and getColorImVec; the group for the suffix does not capture, so
    // the name stays in group 1.
    for (const auto& name : namesInSources(std::regex{R"re(getColor(?:ImVec)?\("([^"]+)"\))re"})) {
        EXPECT_TRUE(colors.contains(name)) << name;
    }
    // Palette names are also found outside those calls, for example when they are stored first and
    // looked up later.
    for (const auto& name : namesInSources(std::regex{R"re("((?:STEAM_LORDS|CUSTOM)_PALETTE_\w+)")re"})) {
        EXPECT_TRUE(colors.contains(name)) << name;
    }
    // No closing parenthesis is required after the name, so calls with further arguments match as
    // well.
    for (const auto& name : namesInSources(std::regex{R"re(emplaceTile\("([^"]+)")re"})) {
        EXPECT_TRUE(tiles.contains(name)) << name;
    }
}

}  // namespace
