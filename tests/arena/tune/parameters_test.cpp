#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena/commands/options.h"
#include "arena/tune/parameters.h"
#include "content/content_source.h"
#include "content/overrides.h"

namespace {

using arena::ParameterError;
using arena::readParameters;

const std::string wounds = "raws/en/combat_attack_wounds_map.json";
const std::string open = wounds + ":/*/woundTypes/*[type=OPEN_WOUND_*]/chance";

std::vector<arena::ContentParameter> read(std::vector<std::string> parameters) {
    parameters.insert(parameters.begin(), "tune");
    parameters.insert(parameters.end(), {"--target", "duration=66±1%"});
    const auto options = arena::parseOptions(parameters);
    return readParameters(options.tune.parameters, init::ContentSource(options.run.assetsDirectory, options.run.overrides));
}

// The shipped rolls: the largest factor on their open-wound chances before one roll's chances
// add up past 1, and that roll.
std::pair<double, std::string> firstFullRoll() {
    std::ifstream in("assets/" + wounds);
    const auto rolls = nlohmann::json::parse(in);
    std::pair<double, std::string> first{1e9, ""};
    for (const auto& [action, roll] : rolls.items()) {
        double open = 0;
        double closed = 0;
        for (const auto& wound : roll.at("woundTypes")) {
            (wound.at("type").get<std::string>().starts_with("OPEN_WOUND") ? open : closed) += wound.at("chance").get<double>();
        }
        if (open > 0 && (1 - closed) / open < first.first) first = {(1 - closed) / open, action};
    }
    return first;
}

TEST(TuneParameters, AGroupPicksEveryMatchAndIsClippedWhereTheFirstRollFillsUp) {
    const auto parameters = read({"--scale", open + "=0.5..2"});
    ASSERT_EQ(parameters.size(), 1U);
    const auto& p = parameters.front();
    EXPECT_GT(p.values.size(), 20U);
    EXPECT_TRUE(std::all_of(p.values.begin(), p.values.end(), [](const arena::ContentValue& v) {
        return v.pointer.ends_with("/chance") && v.start > 0;
    }));
    const auto [limit, roll] = firstFullRoll();
    EXPECT_EQ(p.low, 0.5);
    EXPECT_LE(p.high, limit);
    EXPECT_GT(p.high, limit - 2e-5) << "clipped as close to the rule as six digits allow";
    EXPECT_EQ(p.start, 1);
    ASSERT_EQ(p.notes.size(), 1U);
    EXPECT_NE(p.notes[0].find("the range is clipped at"), std::string::npos) << p.notes[0];
    EXPECT_NE(p.notes[0].find("/" + roll + "/woundTypes: chances sum to"), std::string::npos)
        << p.notes[0] << ": the roll that stops it";
    const auto at = p.overridesAt(1.2);
    ASSERT_EQ(at.size(), p.values.size());
    EXPECT_DOUBLE_EQ(at[0].value.get<double>(), tuning::rounded(p.values[0].start * 1.2));
}

TEST(TuneParameters, OneValueStartsAtTheContentsAndMovesWithinItsRange) {
    const auto parameters =
        read({"--param", "raws/en/combat_action_to_state_map.json:/STRIKE_HEADBUTT/STUNNED/chance=0.4..0.5"});
    const auto& p = parameters.front();
    ASSERT_EQ(p.values.size(), 1U);
    EXPECT_EQ(p.values[0].start, 0.3);
    EXPECT_EQ(p.start, 0.4) << "moved into its range";
    ASSERT_EQ(p.notes.size(), 1U);
    EXPECT_NE(p.notes[0].find("starts at 0.4"), std::string::npos);
    const auto at = p.overridesAt(0.45);
    EXPECT_EQ(at[0].text(), "raws/en/combat_action_to_state_map.json:/STRIKE_HEADBUTT/STUNNED/chance=0.45");
}

// The rules file is not shipped; its numbers are tuned from the built-in rules, clipped by the checker.
TEST(TuneParameters, ARuleNumberOfTheAbsentRulesFileIsTunedFromItsBuiltInValue) {
    const auto parameters = read({"--param", "raws/en/combat_rules.json:/baseCounterChance=0.05..2"});
    const auto& p = parameters.front();
    ASSERT_EQ(p.values.size(), 1U);
    EXPECT_EQ(p.values[0].start, 0.1);
    EXPECT_EQ(p.start, 0.1);
    EXPECT_LE(p.high, 1.0);
    EXPECT_GT(p.high, 1.0 - 1e-4);
    ASSERT_EQ(p.notes.size(), 1U);
    EXPECT_NE(p.notes[0].find("outside [0, 1]"), std::string::npos) << p.notes[0];
}

TEST(TuneParameters, RefusesWhatCannotBeTunedNamingTheOption) {
    const std::string kick = "raws/en/combat_action_to_state_map.json:/STRIKE_HEADBUTT/STUNNED/chance";
    const std::string thrust = wounds + ":/THRUST_INFICT_DAMAGE/woundTypes/";
    struct Case {
        std::vector<std::string> arguments;
        std::string said;
    };
    const std::vector<Case> cases{
        {{"--scale", wounds + ":/NOTHING_*/woundTypes/*/chance=0.5..2"}, "the pattern picks nothing"},
        {{"--param", wounds + ":/*/woundTypes/0/chance=0..1"}, "a group moves by one factor, with --scale"},
        {{"--param", wounds + ":/STRIKE_KICK/woundTypes/0/type=0..1"}, "not a number"},
        {{"--param", "raws/en/nothing.json:/A=0..1"}, "is not a content file"},
        {{"--param", kick + "=0..0.5", "--scale", "raws/en/combat_action_to_state_map.json:/*/STUNNED/chance=0.5..1.5"},
         "is already moved by --param"},
        {{"--param", kick + "=0..0.5", "--set", kick + "=0.2"}, "is already moved by --set"},
        {{"--param", kick + "=1.5..2"}, "at 1.5 the content's rules refuse it"},
        {{"--param", thrust + "0/chance=0..1", "--param", thrust + "1/chance=0..1"},
         "the ranges break the content's rules together at their upper ends"},
    };
    for (const auto& c : cases) {
        try {
            read(c.arguments);
            ADD_FAILURE() << c.said << ": accepted";
        } catch (const ParameterError& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
}

}  // namespace
