#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/commands/options.h"

namespace {

arena::Options parsed(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "sensitivity");
    return arena::parseOptions(arguments);
}

TEST(SensitivityOptions, TheDefaultsAndTheVerbsOwnOptions) {
    const auto defaults = parsed({});
    EXPECT_EQ(defaults.command, arena::Command::SENSITIVITY);
    ASSERT_EQ(defaults.sensitivity.measures.size(), 1U);
    EXPECT_EQ(defaults.sensitivity.measures.front()->shortName, "duration");
    EXPECT_DOUBLE_EQ(defaults.sensitivity.step, 0.1);
    EXPECT_TRUE(defaults.sensitivity.scopes.empty());

    const auto given = parsed({"--measure", "duration", "--measure", "states entered per fight: BLEEDING", "--step",
                               "5%", "--precision", "duration=0.2", "--precision", "1%", "--scope",
                               "raws/en/combat_rules.json:/base*", "--together", "raws/en/x.json:/*/chance",
                               "--max-fights", "5000", "--seed", "5", "--workers", "2", "--csv", "s.csv", "--quiet"});
    ASSERT_EQ(given.sensitivity.measures.size(), 2U);
    EXPECT_DOUBLE_EQ(given.sensitivity.step, 0.05);
    ASSERT_EQ(given.sensitivity.precisions.size(), 2U);
    EXPECT_FALSE(given.sensitivity.precisions[0].relative);
    EXPECT_TRUE(given.sensitivity.precisions[1].relative);
    EXPECT_EQ(given.sensitivity.precisions[1].measure, nullptr);
    ASSERT_EQ(given.sensitivity.scopes.size(), 2U);
    EXPECT_FALSE(given.sensitivity.scopes[0].together);
    EXPECT_TRUE(given.sensitivity.scopes[1].together);
    EXPECT_EQ(given.sensitivity.scopes[1].pattern, "/*/chance");
    EXPECT_EQ(given.csvPath, "s.csv");
    EXPECT_EQ(given.run.seed, 5U);
}

TEST(SensitivityOptions, BadInputIsRefusedNamingTheOption) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--measure", "wounds-per-fight"}, "--measure wounds-per-fight: no measure \"wounds-per-fight\""},
        {{"--measure", "duration", "--measure", "duration"}, "--measure duration: given twice"},
        {{"--step", "0"}, "--step 0: a step is above 0 and at most 50% of each value"},
        {{"--step", "60%"}, "--step 60%: a step is above 0"},
        {{"--precision", "duration=-1"}, "--precision duration=-1: the precision must be above 0"},
        {{"--precision", "wounds=1"}, "--precision wounds=1: wounds per fight is not a --measure of the run"},
        {{"--precision", "1%", "--precision", "2%"}, "--precision 2%: a second precision"},
        {{"--scope", "raws/en/x.json"}, "--scope raws/en/x.json: expects FILE:PATTERN"},
        {{"--scope", "raws/en/x.json:A"}, "is not a JSON Pointer"},
        {{"--max-fights", "100"}, "--max-fights 100 is fewer than a first look's 2 x --first-fights 100"},
        {{"--fights", "10"}, "sensitivity takes no --fights: the search decides how many fights"},
        {{"--shard", "1/2"}, "sensitivity takes no --shard"},
        {{"--histogram", "h.png"}, "sensitivity takes no --histogram"},
        {{"--target", "duration=66+-1"}, "unknown option \"--target\""},
        {{"--global", "raws/en/x.json:/A=0..1", "--scope", "raws/en/x.json:/B"},
         "--global prints the indices of its own values: no --scope or --together"},
        {{"--global", "raws/en/x.json:/A=0..1", "--report", "p.html"}, "no --report"},
        {{"--global", "raws/en/x.json:/A=1..0"}, "--global raws/en/x.json:/A=1..0: the range 1..0 is inverted"},
        {{"--global-rows", "4"}, "--global-rows expects a whole number of at least 8"},
    };
    for (const auto& [arguments, expected] : cases) {
        try {
            parsed(arguments);
            ADD_FAILURE() << arguments.front() << ": not refused";
        } catch (const arena::UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

TEST(SensitivityOptions, TheUsageListsTheVerbsOptions) {
    const std::string usage = arena::usageText(arena::Command::SENSITIVITY);
    for (const char* option : {"--scope", "--together", "--measure", "--step", "--precision", "--max-fights", "--report"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_NE(arena::usageText().find("kelvaro-arena sensitivity"), std::string::npos);
}

}  // namespace
