#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena/commands/options.h"
#include "arena/tune/sensitivity_values.h"
#include "content/content_source.h"
#include "support/assets_copy.h"

namespace {

using arena::ParameterError;
using arena::SensitivityValue;
using arena::SensitivityValues;

const std::string wounds = "raws/en/combat_attack_wounds_map.json";
const std::string states = "raws/en/combat_action_to_state_map.json";
const std::string rules = "raws/en/combat_rules.json";

SensitivityValues valuesOf(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "sensitivity");
    const auto options = arena::parseOptions(arguments);
    return arena::readSensitivityValues(options.sensitivity.scopes,
                                        init::ContentSource(options.run.assetsDirectory, options.run.overrides),
                                        options.sensitivity.step);
}

const SensitivityValue& named(const SensitivityValues& read, const std::string& name) {
    const auto found = std::find_if(read.values.begin(), read.values.end(),
                                    [&](const SensitivityValue& v) { return v.name == name; });
    if (found == read.values.end()) throw std::logic_error(name + " was not read");
    return *found;
}

int numbersIn(const nlohmann::json& document) {
    if (document.is_number()) return 1;
    int count = 0;
    if (document.is_structured()) {
        for (const auto& child : document) count += numbersIn(child);
    }
    return count;
}

int numbersInFile(const std::string& path) {
    std::ifstream in(path);
    return numbersIn(nlohmann::json::parse(in));
}

TEST(SensitivityValues, EveryNumberOfTheCombatContentTheRulesConstantsAmongThemTheZerosLeftAlone) {
    const auto read = valuesOf({});
    const int shipped = numbersInFile("assets/" + wounds) + numbersInFile("assets/" + states) +
                        numbersInFile("assets/raws/en/combat_available_actions_per_state.json") +
                        numbersInFile("docs/combat_rules.json");
    EXPECT_EQ(static_cast<int>(read.values.size() + read.zeros.size()), shipped);
    EXPECT_FALSE(read.zeros.empty());
    const auto& counter = named(read, rules + ":/baseCounterChance");
    EXPECT_DOUBLE_EQ(counter.value, 0.1);
    EXPECT_DOUBLE_EQ(counter.up, 0.01);
    EXPECT_DOUBLE_EQ(counter.down, 0.01);
    EXPECT_EQ(counter.group, std::vector<std::string>{rules}) << "a constant of its own sits in its file alone";
    EXPECT_EQ(named(read, wounds + ":/STRIKE_KICK/woundTypes/2/chance").group,
              (std::vector<std::string>{wounds, wounds + ":/STRIKE_KICK", wounds + ":/STRIKE_KICK/woundTypes"}))
        << "the file, the action, the roll";
    EXPECT_EQ(named(read, states + ":/STRIKE_HEADBUTT/STUNNED/chance").group,
              (std::vector<std::string>{states, states + ":/STRIKE_HEADBUTT",
                                        states + ":/STRIKE_HEADBUTT/STUNNED"}));
}

TEST(SensitivityValues, StepsAreClippedSoThatEveryValueMovedAtOncePassesTheRules) {
    const std::string glancing = "/NORMAL_STRIKE_GLANCING_BLOW/woundTypes/";  // 0.3 0.15 0.25 0.05
    const auto withFirst = [&](testsupport::AssetsCopy& copy, double chance) {
        copy.edit(wounds, [&](nlohmann::json& d) { d["NORMAL_STRIKE_GLANCING_BLOW"]["woundTypes"][0]["chance"] = chance; });
        return valuesOf({"--assets", copy.root().string(), "--scope", wounds + ":" + glancing + "*/chance"});
    };
    {
        testsupport::AssetsCopy copy;
        copy.edit(rules, [](nlohmann::json& d) { d["chanceToRecoverOffBalance"] = 1; });
        const auto read = valuesOf({"--assets", copy.root().string(), "--scope", rules + ":/chanceToRecover*"});
        const auto& certain = named(read, rules + ":/chanceToRecoverOffBalance");
        EXPECT_EQ(certain.up, 0) << "a chance at 1 moves only down";
        EXPECT_DOUBLE_EQ(certain.down, 0.1);
        EXPECT_DOUBLE_EQ(named(read, rules + ":/chanceToRecoverOnGround").up, 0.05);
    }
    {
        testsupport::AssetsCopy copy;
        const auto read = withFirst(copy, 0.55);
        ASSERT_EQ(read.values.size(), 4U);
        for (const auto& v : read.values) {
            EXPECT_EQ(v.up, 0) << v.name << ": its roll already adds up to 1";
            EXPECT_DOUBLE_EQ(v.down, 0.1 * v.value) << v.name;
        }
    }
    {
        // Each alone may go up, all four together would add up to 1.045.
        testsupport::AssetsCopy copy;
        const auto read = withFirst(copy, 0.5);
        ASSERT_EQ(read.values.size(), 4U);
        const double share = named(read, wounds + ":" + glancing + "0/chance").up / 0.5;
        double sum = 0;
        for (const auto& v : read.values) {
            EXPECT_GT(v.up, 0) << v.name;
            EXPECT_NEAR(v.up / v.value, share, 1e-12) << v.name << ": one share for the roll";
            sum += v.value + v.up;
        }
        EXPECT_LE(sum, 1 + 1e-9);
        EXPECT_GT(sum, 1 - 0.095 / 500) << "clipped near the rule's edge";
        EXPECT_FALSE(read.notes.empty());
    }
}

TEST(SensitivityValues, AValueTheRunsSetHoldsStaysWhereItPutsIt) {
    const std::string kick = wounds + ":/STRIKE_KICK/woundTypes/";
    const auto read = valuesOf({"--set", kick + "0/chance=0.3", "--scope", kick + "*/chance"});
    EXPECT_EQ(read.values.size(), 5U);
    EXPECT_NE(std::find(read.notes.begin(), read.notes.end(),
                        kick + "0/chance: held where --set " + kick + "0/chance=0.3 puts it"),
              read.notes.end());
}

TEST(SensitivityValues, AGroupMovesAsOneFactor) {
    const auto read = valuesOf({"--together", wounds + ":/*/woundTypes/*[type=OPEN_WOUND_*]/chance", "--step", "5%"});
    ASSERT_EQ(read.values.size(), 1U);
    const auto& group = read.values.front();
    EXPECT_TRUE(group.together);
    EXPECT_EQ(group.value, 1);
    EXPECT_DOUBLE_EQ(group.down, 0.05);
    EXPECT_GT(group.values.size(), 20U);
    const auto moved = group.overridesAt(group.up);
    ASSERT_EQ(moved.size(), group.values.size());
    EXPECT_NEAR(moved.front().value.template get<double>(), group.values.front().start * (1 + group.up), 1e-6);
}

TEST(SensitivityValues, BadScopesAreRefusedNamingTheOption) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--scope", wounds + ":/NOTHING/woundTypes/0/chance"}, "the pattern picks nothing"},
        {{"--scope", "raws/en/nothing.json:/A"}, "is not a content file"},
        {{"--scope", wounds + ":/STRIKE_KICK/woundTypes/0/type"}, "not a number"},
        {{"--scope", wounds + ":/STRIKE_KICK/woundTypes/0/chance", "--scope", wounds + ":/STRIKE_*/woundTypes/0/chance"},
         "is also moved by"},
    };
    for (const auto& [arguments, expected] : cases) {
        try {
            valuesOf(arguments);
            ADD_FAILURE() << arguments.back() << ": not refused";
        } catch (const ParameterError& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

}  // namespace
