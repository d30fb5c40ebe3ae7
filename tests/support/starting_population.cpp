#include "support/starting_population.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "names/name_gen.h"
#include "world/world_state.h"

namespace testsupport {
namespace {

using nlohmann::json;

std::vector<std::string>* syllableLists[] = {&name_gen::start_syllables_first, &name_gen::middle_syllables_first,
                                             &name_gen::end_syllables_first,   &name_gen::start_syllables_last,
                                             &name_gen::middle_syllables_last, &name_gen::end_syllables_last};

json frame(int number, int x) {
    return {{"filename", "glyphs-" + std::to_string(number) + ".png"}, {"frame", {{"x", x}, {"y", 0}, {"w", 20}, {"h", 20}}}};
}

json animation(int sprite) {
    return {{"frames", json::array({{{"sprite_number", sprite}, {"fg_color", "NONE"}, {"bg_color", "NONE"},
                                     {"duration_seconds", 1}}})}};
}

}  // namespace

void StartingPopulation::SetUp() {
    WorldTest::SetUp();
    assets.write("graphics/cp437_20x20_sprites.json",
                 {{"frames", json::array({frame(0, 0), frame(123, 40), frame(1371, 60)})}});
    assets.write("raws/en/colors.json",
                 json::array({{{"name", "STEAM_LORDS_PALETTE_7c94a1_PALE_BLUE_GREY"}, {"r", "124"}, {"g", "148"},
                               {"b", "161"}}}));
    assets.write("graphics/animations.json",
                 {{"combatant_default", animation(1)}, {"noncombatant_default", animation(2)}});
    assets.write("raws/en/name_gen.json",
                 {{"start_syllables_first", {"ka"}}, {"middle_syllables_first", {"ri"}},
                  {"end_syllables_first", {"n"}}, {"start_syllables_last", {"vo"}},
                  {"middle_syllables_last", {"l"}}, {"end_syllables_last", {"ek"}}});
    assets.load();
    for (auto* list : syllableLists) list->clear();
    name_gen::init();
}

void StartingPopulation::TearDown() {
    for (auto* list : syllableLists) list->clear();
    game::isPaused = false;
    WorldTest::TearDown();
    init::clearContentTables();
    init::setAssetsDirectory("assets");
}

}  // namespace testsupport
