// Content read again while the game runs: what a change is said to be, which values only
// start-up applies, and the swap that makes accepted documents the running game's.
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/colors.h"
#include "content/content.h"
#include "content/live_content.h"
#include "support/assets_copy.h"
#include "support/simulation_guard.h"

namespace {

using live_content::Documents;
using nlohmann::json;
using testing::ElementsAre;
using testing::IsEmpty;

struct ChangeCase {
    const char* what;
    json before;
    json after;
    std::string file;
    std::vector<std::string> lines;
};

TEST(LiveContentChanges, EachChangedValueIsNamedByItsPointerWithWhatItWasAndIs) {
    const std::string wounds = "raws/en/combat_attack_wounds_map.json";
    const json elbow = {{"STRIKE_ELBOW", {{"woundTypes", {{{"chance", 0.2}}, {{"chance", 0.1}}}}}}};
    json raised = elbow;
    raised["STRIKE_ELBOW"]["woundTypes"][1]["chance"] = 0.4;
    json grown = elbow;
    grown["STRIKE_ELBOW"]["woundTypes"].push_back({{"chance", 0.05}, {"type", "OPEN_WOUND_GRAZE"}});
    const ChangeCase cases[] = {
        {"one number", elbow, raised, wounds,
         {"content changed: 1 value in raws/en/combat_attack_wounds_map.json: /STRIKE_ELBOW/woundTypes/1/chance 0.1 → "
          "0.4"}},
        {"an element added", elbow, grown, wounds,
         {"content changed: 2 values in raws/en/combat_attack_wounds_map.json: /STRIKE_ELBOW/woundTypes/2/chance "
          "(none) → 0.05, /STRIKE_ELBOW/woundTypes/2/type (none) → \"OPEN_WOUND_GRAZE\""}},
        {"a key taken out", {{"hit", {"smack"}}, {"kick", {"boot"}}}, {{"hit", {"smack"}}}, "raws/en/eng_synonyms.json",
         {"content changed: 1 value in raws/en/eng_synonyms.json: /kick/0 \"boot\" → (none)"}},
        {"an empty list filled", {{"hit", json::array()}}, {{"hit", {"smack"}}}, "raws/en/eng_synonyms.json",
         {"content changed: 2 values in raws/en/eng_synonyms.json: /hit/0 (none) → \"smack\", /hit [] → (none)"}},
        {"a key with a slash", {{"a/b", 1}}, {{"a/b", 2}}, "raws/en/eng_synonyms.json",
         {"content changed: 1 value in raws/en/eng_synonyms.json: /a~1b 1 → 2"}},
        {"a value only start-up applies", {{"world_data", {{"width", 128}}}, {"seed", 1}},
         {{"world_data", {{"width", 64}}}, {"seed", 1}}, "config.json",
         {"content changed: 1 value in config.json: /world_data/width 128 → 64 (applies at the next start)"}},
        {"a whole number written as a fraction", {{"a", 1}}, {{"a", 1.0}}, "raws/en/eng_synonyms.json",
         {"content changed: 1 value in raws/en/eng_synonyms.json: /a 1 → 1.0"}},
        {"the same values in another order", {{"a", 1}, {"b", {1, 2}}}, {{"b", {1, 2}}, {"a", 1}},
         "raws/en/eng_synonyms.json", {}},
    };
    for (const auto& c : cases) {
        const Documents before{{c.file, c.before}};
        const Documents after{{c.file, c.after}};
        EXPECT_EQ(live_content::describe(live_content::changes(before, after, {c.file})), c.lines) << c.what;
    }
}

TEST(LiveContentChanges, ManyValuesAreCountedAndTheFirstListedAndLongOnesShortened) {
    json before = json::object();
    json after = json::object();
    for (int i = 0; i < 12; ++i) {
        before["k" + std::to_string(i + 10)] = i;
        after["k" + std::to_string(i + 10)] = i + 100;
    }
    after["k10"] = std::string(80, 'x');
    const auto lines = live_content::describe(live_content::changes({{"f.json", before}}, {{"f.json", after}}, {"f.json"}), 3);
    EXPECT_THAT(lines, ElementsAre("content changed: 12 values in f.json: /k10 0 → \"" + std::string(44, 'x') +
                                   "..., /k11 1 → 101, /k12 2 → 102, and 9 more"));
}

TEST(LiveContentChanges, AFileThatIsNoJsonChangesAsAWhole) {
    const auto lines = live_content::describe(
        live_content::changes({}, {}, {"graphics/cp437_20x20_sprites.png", "raws/en/colors.json"}));
    EXPECT_THAT(lines, ElementsAre("content changed: graphics/cp437_20x20_sprites.png (applies at the next start)",
                                   "content changed: raws/en/colors.json"));
}

TEST(LiveContentStartOnly, TheWorldTheWindowTheFontsAndTheAtlasApplyAtTheNextStart) {
    struct Case {
        const char* file;
        const char* pointer;
        bool atNextStart;
    };
    const Case cases[] = {
        {"config.json", "/world_data/width", true},       {"config.json", "/world_data", true},
        {"config.json", "/population/fighters", true},    {"config.json", "/render_data/screen/height", true},
        {"config.json", "/fonts/default_size", true},     {"config.json", "/seed", true},
        {"config.json", "/game_language", true},          {"config.json", "/watch_content", true},
        {"config.json", "/global_tick_settings", false},  {"config.json", "/seeds", false},
        {"raws/en/environment.json", "/0/fg_color", true}, {"raws/en/worldgen.json", "", true},
        {"graphics/cp437_mappings.json", "/3", true},     {"graphics/cp437_20x20_sprites.png", "", true},
        {"raws/en/colors.json", "/0/r", false},           {"raws/en/combat_attack_wounds_map.json", "/A", false},
        {"graphics/animations.json", "/combatant_dead", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(live_content::appliesAtNextStart(c.file, c.pointer), c.atNextStart) << c.file << " " << c.pointer;
    }
}

TEST(LiveContentStartOnly, TheRunningGameKeepsItsStartValuesAndTakesOnlyTheFilesThatThenDiffer) {
    const json config = {{"seed", 1}, {"world_data", {{"width", 128}}}, {"global_tick_settings", {{"rate", 0.5}}}};
    const Documents running{{"config.json", config},
                            {"raws/en/environment.json", json::array({"FLOOR"})},
                            {"raws/en/time.json", {{"tick", 1}}}};
    json sized = config;
    sized["world_data"]["width"] = 64;
    sized["population"] = {{"fighters", 4}};
    Documents changed{{"config.json", sized},
                      {"raws/en/environment.json", json::array({"WALL"})},
                      {"raws/en/time.json", {{"tick", 1}}}};
    EXPECT_THAT(live_content::forTheRunningGame(changed, running), IsEmpty())
        << "a change of what only start-up applies changes nothing now";

    changed["config.json"]["global_tick_settings"]["rate"] = 0.25;
    changed["raws/en/time.json"]["tick"] = 2;
    const auto taken = live_content::forTheRunningGame(changed, running);
    json expected = config;
    expected["global_tick_settings"]["rate"] = 0.25;
    EXPECT_EQ(taken, (Documents{{"config.json", expected}, {"raws/en/time.json", {{"tick", 2}}}}));
}

TEST(LiveContentSwap, SwappedDocumentsAreTheOnesTheLookUpsAndTablesRead) {
    const testsupport::SimulationGuard guard;
    const testsupport::AssetsCopy copy;
    copy.edit("raws/en/colors.json", [](json& colors) {
        for (auto& colour : colors) {
            if (colour["name"] == "STEAM_LORDS_PALETTE_a0b9ba") colour["r"] = "7";
        }
    });
    init::clearContentTables();
    init::setAssetsDirectory("assets");
    init::loadJSONData();
    const auto generation = init::contentGeneration();
    ASSERT_EQ(util::getColor("STEAM_LORDS_PALETTE_a0b9ba").r, 0xa0);

    const auto files = live_content::contentFiles("en");
    Documents taken = live_content::forTheRunningGame(
        live_content::parse(copy.root().string(), live_content::readBytes(copy.root().string(), files)),
        live_content::runningDocuments("en"));
    ASSERT_THAT(taken, testing::SizeIs(1));
    live_content::swapIn(taken);

    EXPECT_EQ(util::getColor("STEAM_LORDS_PALETTE_a0b9ba").r, 7);
    EXPECT_EQ(animationsMap["combatant_default"].animationList.at(0).first.fgColor.r, 7)
        << "animation frames take their colours from the table again";
    EXPECT_NE(init::contentGeneration(), generation);
    const auto& replaced = taken.at("raws/en/colors.json");
    const bool keptTheOld = std::any_of(replaced.begin(), replaced.end(), [](const json& colour) {
        return colour["name"] == "STEAM_LORDS_PALETTE_a0b9ba" && colour["r"] == "160";
    });
    EXPECT_TRUE(keptTheOld) << "the swap hands back the documents it replaced";
}

}  // namespace
