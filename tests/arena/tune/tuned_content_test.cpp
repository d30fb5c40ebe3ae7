#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "arena/tune/tuned_content.h"
#include "content/combat_rules.h"
#include "content/content.h"
#include "core/combat_rules.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json readJson(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// A tuned rule number of the absent rules file is written as a rules file holding it alone,
// which the game lays over the built-in rules; a shipped file keeps its other values.
TEST(TunedContent, ARuleNumberIsWrittenIntoARulesFileOfItsOwn) {
    const auto folder = testsupport::uniqueTempPath("kelvaro_tuned_content");
    const std::string wounds = "raws/en/combat_attack_wounds_map.json";
    arena::writeTunedContent("assets", folder.string(),
                             {overrides::parse("raws/en/combat_rules.json:/maxBloodLoss=25"),
                              overrides::parse("raws/en/combat_rules.json:/innerInjuryChance/NECK/OPEN_WOUND_CUT/TRACHEA=0.5"),
                              overrides::parse(wounds + ":/STRIKE_KICK/woundTypes/0/chance=0.05")});
    EXPECT_EQ(readJson(folder / "raws/en/combat_rules.json"),
              json::parse(R"({"maxBloodLoss": 25, "innerInjuryChance": {"NECK": {"OPEN_WOUND_CUT": {"TRACHEA": 0.5}}}})"));
    auto shipped = readJson("assets/" + wounds);
    shipped["STRIKE_KICK"]["woundTypes"][0]["chance"] = 0.05;
    EXPECT_EQ(readJson(folder / wounds), shipped);

    init::setAssetsDirectory(folder.string());
    init::loadJSONData();
    EXPECT_EQ(game::combatRules.maxBloodLoss, 25.0f);
    EXPECT_EQ(game::combatRules.baseCounterChance, 0.1f);
    init::clearContentTables();
    init::setAssetsDirectory("assets");
    fs::remove_all(folder);
}

}  // namespace
