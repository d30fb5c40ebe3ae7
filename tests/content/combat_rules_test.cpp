#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <magic_enum/magic_enum.hpp>
#include <nlohmann/json.hpp>

#include "content/combat_rules.h"
#include "content/content.h"
#include "content/content_check.h"
#include "content/overrides.h"
#include "core/combat_rules.h"
#include "core/injury_tables.h"
#include "core/vocabulary_tables.h"
#include "sim/replay.h"
#include "support/temp_assets.h"

namespace {

using game::BodyPart;
using game::BreakableBodyPart;
using game::DegreesOfPain;
using game::WoundType;
using nlohmann::json;

const std::string rulesFile = "raws/en/combat_rules.json";

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class CombatRulesFile : public ::testing::Test {
protected:
    void TearDown() override {
        init::clearContentTables();
        init::setAssetsDirectory("assets");
    }

    // The checker's lines about the rules file.
    std::vector<std::string> rulesProblems() const {
        std::vector<std::string> lines;
        for (const auto& p : content_check::checkContent(assets.root().string())) {
            const auto line = content_check::describe(p);
            if (line.find("combat_rules.json") != std::string::npos) lines.push_back(line.substr(line.find(rulesFile)));
        }
        return lines;
    }

    testsupport::TempAssets assets;
};

// The built-in rules, written out and read back, are the rules the game was built with to the
// bit: a run without the file, or with a copy of it, is the same run.
TEST_F(CombatRulesFile, TheBuiltInDocumentReadsBackAsTheBuiltInRules) {
    game::combatRules.maxBloodLoss = 99;
    game::woundTypeToPainLevelMap[WoundType::OPEN_WOUND_CUT] = DegreesOfPain::NONE;
    init::loadCombatRules(init::builtInCombatRules(), rulesFile);

    EXPECT_TRUE(game::combatRules == game::CombatRules{});
    EXPECT_EQ(game::woundTypeToPainLevelMap, game::builtInWoundPainMap);
    for (const auto& [part, wounds] : game::builtInInjuryChanceMap) {
        for (const auto& [wound, chances] : wounds) {
            for (const auto& [inner, chance] : chances) {
                EXPECT_TRUE(sameBits(game::woundTypeToBreakableBodyPartInjuryChanceMap[part][wound][inner], chance))
                    << magic_enum::enum_name(part) << " " << magic_enum::enum_name(wound) << " "
                    << magic_enum::enum_name(inner);
            }
        }
    }
    const json document = init::builtInCombatRules();
    EXPECT_EQ(document.at("/baseCounterChance"_json_pointer).dump(), "0.1") << "written as the float reads";
    EXPECT_EQ(document.at("/innerInjuryChance/LEFT_LEG/OPEN_WOUND_CUT/ARTERY_FEMORAL"_json_pointer).dump(), "0.35");
    EXPECT_EQ(document.at("/innerInjuryChance/LEFT_LEG/OPEN_WOUND_CUT/BONE_FEMUR"_json_pointer), 0)
        << "a candidate without a chance is listed at 0, so it can be moved";
    EXPECT_FALSE(document.at("innerInjuryChance").at("HEAD").contains("CLOSED_WOUND_BRUISE_MUSCLE"))
        << "a chance no wound consults is left out";
    EXPECT_EQ(document.at("/woundPain/OPEN_WOUND_TEAR_MUSCLE"_json_pointer), "EXTREME_PAIN");
    EXPECT_EQ(document.at("painFumbleAbove"), "MODERATE_PAIN");
}

// The documented copy is what a designer starts from; it must say what the game does.
TEST_F(CombatRulesFile, TheDocumentedCopyIsTheBuiltInRules) {
    std::ifstream in("docs/combat_rules.json");
    ASSERT_TRUE(in) << "docs/combat_rules.json";
    EXPECT_EQ(json::parse(in), init::builtInCombatRules());
}

TEST_F(CombatRulesFile, AFileNamesOnlyWhatItChangesAndItsAbsenceMeansTheBuiltInRules) {
    assets.write(rulesFile, {{"baseCounterChance", 0.25},
                             {"woundPain", {{"OPEN_WOUND_CUT", "EXTREME_PAIN"}}},
                             {"innerInjuryChance", {{"TORSO", {{"OPEN_WOUND_CUT", {{"LUNGS", 0.6}}}}}}}});
    assets.load();
    game::CombatRules expected;
    expected.baseCounterChance = 0.25f;
    EXPECT_TRUE(game::combatRules == expected);
    EXPECT_EQ(game::woundTypeToPainLevelMap[WoundType::OPEN_WOUND_CUT], DegreesOfPain::EXTREME_PAIN);
    EXPECT_EQ(game::woundTypeToPainLevelMap[WoundType::OPEN_WOUND_PUNCTURE], DegreesOfPain::ACUTE_PAIN);
    const auto& cut = game::woundTypeToBreakableBodyPartInjuryChanceMap[BodyPart::TORSO][WoundType::OPEN_WOUND_CUT];
    EXPECT_FLOAT_EQ(cut.at(BreakableBodyPart::LUNGS), 0.6f);
    EXPECT_FLOAT_EQ(cut.at(BreakableBodyPart::LIVER), 0.2f);
    EXPECT_EQ(combatRulesJSON.at("/innerInjuryChance/TORSO/OPEN_WOUND_CUT/LIVER"_json_pointer).dump(), "0.2");

    assets.remove(rulesFile);
    assets.load();
    EXPECT_TRUE(game::combatRules == game::CombatRules{});
    EXPECT_EQ(game::woundTypeToPainLevelMap, game::builtInWoundPainMap);
    EXPECT_EQ(combatRulesJSON, init::builtInCombatRules());
}

TEST_F(CombatRulesFile, TheCheckerRefusesWhatNoRuleWouldReadAsWritten) {
    struct Case {
        json file;
        std::string problem;
    };
    const std::vector<Case> cases{
        {{{"baseCounterChanse", 0.2}}, "/baseCounterChanse: unknown key \"baseCounterChanse\", did you mean baseCounterChance?"},
        {{{"skillFumbleChance", 1.5}}, "/skillFumbleChance: chance 1.5 is outside [0, 1]"},
        {{{"maxBloodLoss", -1}}, "/maxBloodLoss: -1 is below 0"},
        {{{"maxBloodLoss", 1e39}}, "/maxBloodLoss: 1e+39 is beyond the range of a float"},
        {{{"bloodSplatterInterval", 0}}, "/bloodSplatterInterval: 0 is not above 0"},
        {{{"painFaintThreshold", "ten"}}, "/painFaintThreshold: expected a number, found string \"ten\""},
        {{{"painFumbleAbove", "ACUTE_PIAN"}}, "/painFumbleAbove: \"ACUTE_PIAN\" is not a degree of pain, did you mean ACUTE_PAIN?"},
        {{{"woundPain", {{"OPEN_WOUND_CUTT", "ACUTE_PAIN"}}}},
         "/woundPain/OPEN_WOUND_CUTT: \"OPEN_WOUND_CUTT\" is not a wound type, did you mean OPEN_WOUND_CUT?"},
        {{{"woundPain", 3}}, "/woundPain: expected an object, found number 3"},
        {{{"innerInjuryChance", {{"HEAD", {{"CLOSED_WOUND_BRUISE_FAT", {{"BONE_SKULL", 0.1}}}}}}}},
         "/innerInjuryChance/HEAD/CLOSED_WOUND_BRUISE_FAT/BONE_SKULL: BONE_SKULL is not among the inner parts a HEAD "
         "CLOSED_WOUND_BRUISE_FAT can reach (BRAIN)"},
        {{{"innerInjuryChance", {{"TORSO", {{"OPEN_WOUND_TEAR_MUSCLE", {{"RIBS", 0.3}}}}}}}},
         "/innerInjuryChance/TORSO/OPEN_WOUND_TEAR_MUSCLE: a TORSO OPEN_WOUND_TEAR_MUSCLE reaches no inner part, so no "
         "chance of it is read"},
        {{{"innerInjuryChance", {{"LEFT_LEG", {{"OPEN_WOUND_CUT", {{"ARTERY_FEMORAL", 2}}}}}}}},
         "/innerInjuryChance/LEFT_LEG/OPEN_WOUND_CUT/ARTERY_FEMORAL: chance 2 is outside [0, 1]"},
        {{{"innerInjuryChance", {{"LEFT_LEGG", json::object()}}}},
         "/innerInjuryChance/LEFT_LEGG: \"LEFT_LEGG\" is not a body part, did you mean LEFT_LEG?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.dump());
        assets.write(rulesFile, c.file);
        EXPECT_THAT(rulesProblems(), testing::ElementsAre(rulesFile + ": " + c.problem));
        try {
            assets.load();
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(rulesFile + ": " + c.problem)) << "the loader refuses it too";
        }
    }
    assets.writeText(rulesFile, "[]");
    EXPECT_THAT(rulesProblems(), testing::ElementsAre(rulesFile + ": (whole file): expected an object, found array"));
    assets.remove(rulesFile);
    EXPECT_THAT(rulesProblems(), testing::IsEmpty()) << "an absent file is no problem";
}

// --set reaches a rule whether or not the file is there: it changes the built-in rules.
TEST_F(CombatRulesFile, OverridesMoveARuleOfTheAbsentFile) {
    const overrides::Scope scope({overrides::parse(rulesFile + ":/maxBloodLoss=25"),
                                  overrides::parse(rulesFile + ":/innerInjuryChance/NECK/OPEN_WOUND_CUT/TRACHEA=0.5")});
    EXPECT_THAT(overrides::problems(assets.root().string()), testing::IsEmpty());
    assets.load();
    EXPECT_EQ(game::combatRules.maxBloodLoss, 25.0f);
    EXPECT_FLOAT_EQ(game::woundTypeToBreakableBodyPartInjuryChanceMap[BodyPart::NECK][WoundType::OPEN_WOUND_CUT]
                                                                      [BreakableBodyPart::TRACHEA],
                    0.5f);
}

TEST_F(CombatRulesFile, TheHashCoversTheFileOnlyWhenItIsThere) {
    const auto root = assets.root().string();
    const auto without = sim::contentHash(root);
    assets.write(rulesFile, init::builtInCombatRules());
    const auto with = sim::contentHash(root);
    EXPECT_NE(with, without);
    assets.write(rulesFile, {{"maxBloodLoss", 21}});
    EXPECT_NE(sim::contentHash(root), with);
    assets.remove(rulesFile);
    EXPECT_EQ(sim::contentHash(root), without);
}

}  // namespace
