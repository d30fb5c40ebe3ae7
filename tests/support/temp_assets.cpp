/*
 * Writes a small set of JSON files under a randomly named temporary directory and points the
 * content loader at it. A test builds the object, overwrites or removes single files, and then
 * calls load. The directory is deleted on destruction.
 */
#include "support/temp_assets.h"

#include <fstream>
#include <random>

#include "content/content.h"

namespace testsupport {

namespace fs = std::filesystem;

TempAssets::TempAssets() {
    std::random_device device;
    root_ = fs::temp_directory_path() / ("kelvaro-assets-" + std::to_string(device()));
    // These files hold an empty array at the top level; the names in the second list get an empty
    // object instead.
    const char* lists[] = {"activity", "colors", "environment", "flora", "materials", "professions", "worldgen",
                           "items", "combat_action_to_state_map", "combat_attack_wounds_map",
                           "combat_available_actions_per_state"};
    for (const char* name : lists) write(std::string("raws/en/") + name + ".json", nlohmann::json::array());
    const char* objects[] = {"ui_strings", "human", "name_gen", "particle_effects", "muscle", "time", "levelCurves",
                             "eng_synonyms"};
    for (const char* name : objects) write(std::string("raws/en/") + name + ".json", nlohmann::json::object());
    // Braces around key and value pairs become an object, and one more pair around that makes an
    // array, so muscle is a list with one object: rank 0, str Average.
    write("raws/en/levels.json", {{"muscle", {{{"rank", 0}, {"str", "Average"}}}}});
    // Width and height differ in each size here, so swapping them would show in the loaded values.
    write("config.json", {{"game_language", "en"},
                          {"seed", 7},
                          {"render_data", {{"screen", {{"width", 640}, {"height", 480}}},
                                           {"game_world_viewport", {{"width", 320}, {"height", 200}}}}},
                          {"world_data", {{"width", 30}, {"height", 40}}},
                          {"fonts", {{"en", "x.ttf"}, {"default_size", 12}}},
                          {"global_tick_settings", {{"ai_tick_rate_seconds", 0.5}}}});
    write("graphics/cp437_20x20_sprites.json", {{"frames", nlohmann::json::array()}});
    write("graphics/cp437_mappings.json", nlohmann::json::array());
    write("graphics/animations.json", nlohmann::json::object());
    write("bts/bt_config.json", nlohmann::json::object());
}

TempAssets::~TempAssets() {
    // The error_code overload does not throw on a filesystem error; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void TempAssets::write(const std::string& relative, const nlohmann::json& value) const {
    writeText(relative, value.dump(1));
}

// Takes raw text, so a test can store malformed JSON, which write cannot produce. Parent
// directories are created as needed and an existing file is replaced.
void TempAssets::writeText(const std::string& relative, const std::string& text) const {
    const auto path = root_ / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is flushed before a
    // following load reads it.
    std::ofstream(path) << text;
}

void TempAssets::remove(const std::string& relative) const { fs::remove(root_ / relative); }

void TempAssets::load() const {
    init::clearContentTables();
    init::setAssetsDirectory(root_.string());
    init::loadJSONData();
}

}  // namespace testsupport
