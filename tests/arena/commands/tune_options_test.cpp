#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arena/commands/tune_options.h"
#include "support/temp_folder.h"

namespace {

using arena::parseTuneOptions;
using arena::UsageError;

// The pattern has an equals sign of its own inside the [type=...] filter. Appending "=0.5..2"
// therefore gives an argument with two of them, which shows whether the range is split off at the
// right one.
const std::string open = "raws/en/combat_attack_wounds_map.json:/*/woundTypes/*[type=OPEN_WOUND_*]/chance";

TEST(TuneOptions, ReadsParametersTargetsAndTheRunsOwnOptions) {
    const auto o = parseTuneOptions({"--scale", open + "=0.5..2", "--param=raws/en/x.json:/A/chance=0..0.5",
                                     "--target", "duration=66±1%", "--target", "states entered per fight: BLEEDING=0.4+-0.02",
                                     "--method", "sbplx", "--first-fights", "50", "--max-fights", "9000",
                                     "--validation-seed", "9", "--validation-fights", "300", "--report", "t.html",
                                     "--write-content", "tuned", "--seed", "5", "--world", "30x32", "--workers", "2",
                                     "--set", "raws/en/x.json:/B=1", "--quiet"});
    ASSERT_EQ(o.parameters.size(), 2U);
    EXPECT_TRUE(o.parameters[0].scaled);
    EXPECT_EQ(o.parameters[0].file, "raws/en/combat_attack_wounds_map.json");
    EXPECT_EQ(o.parameters[0].pattern, "/*/woundTypes/*[type=OPEN_WOUND_*]/chance") << "the range is after the last =";
    EXPECT_EQ(o.parameters[0].low, 0.5);
    EXPECT_EQ(o.parameters[0].high, 2);
    EXPECT_FALSE(o.parameters[1].scaled);
    ASSERT_EQ(o.targets.size(), 2U);
    EXPECT_EQ(o.targets[0].measure->label, "fight duration (s)") << "a short name stands for the comparison's";
    EXPECT_DOUBLE_EQ(o.targets[0].tolerance, 0.66);
    EXPECT_EQ(o.targets[1].measure->label, "states entered per fight: BLEEDING");
    EXPECT_DOUBLE_EQ(o.targets[1].tolerance, 0.02);
    EXPECT_EQ(o.method, tuning::Method::SBPLX);
    EXPECT_EQ(o.firstFights, 50);
    EXPECT_EQ(o.maxFights, 9000);
    EXPECT_EQ(o.validationSeed, 9U);
    EXPECT_EQ(o.validationFights, 300);
    EXPECT_EQ(o.reportPath, "t.html");
    EXPECT_EQ(o.contentPath, "tuned");
    EXPECT_EQ(o.run.run.seed, 5U);
    EXPECT_EQ(o.run.run.world.width, 30);
    EXPECT_EQ(o.run.workers, 2);
    EXPECT_EQ(o.run.run.overrides.size(), 1U);
    EXPECT_TRUE(o.run.quiet);
}

// --target takes a measure by its short name or by its label, and refuses any other name naming
// the option.
TEST(TuneOptions, ATargetTakesEveryShortNameAndEveryLabel) {
    const auto target = [](const std::string& name) {
        return parseTuneOptions({"--scale", open + "=0.5..2", "--target", name + "=0.5±0.1"}).targets.at(0).measure;
    };
    for (const std::string& name : arena::shortNames()) EXPECT_EQ(target(name), arena::measureShortNamed(name)) << name;
    for (const arena::Measure& m : arena::measures()) EXPECT_EQ(target(m.label), &m) << m.label;
    try {
        target("turns a fight");
        ADD_FAILURE() << "accepted an unknown measure";
    } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("--target turns a fight=0.5±0.1: no measure \"turns a fight\"", 0), 0u)
            << e.what();
    }
}

// Each names its option, before any content is read.
TEST(TuneOptions, RefusesBadInputNamingTheOption) {
    // Complete on its own, with one parameter and one target, so a refusal below comes from the
    // appended change. Its wounds target is also what makes "wounds=20±1" a second one.
    const std::vector<std::string> good{"--scale", open + "=0.5..2", "--target", "wounds=30±1"};
    struct Case {
        std::vector<std::string> change;
        std::string said;
    };
    // Some cases rest on defaults, because the good list sets neither option: "--max-fights 50" is
    // measured against 100 first fights, and "--validation-seed 1" collides with a search seed of
    // 1. "turns=0±5%" fails like a plain zero, as 5% of 0 is 0.
    const std::vector<Case> cases{
        {{"--target", "bleeding=0.4±0.02"}, "--target bleeding=0.4±0.02: no measure \"bleeding\""},
        {{"--target", "draws=1.5±0.1"}, "draws (share) is 0 to 1, so 1.5 cannot be reached"},
        {{"--target", "duration=700±10"}, "fight duration (s) is 0 to 600"},
        {{"--target", "turns=-1±1"}, "cannot be reached"},
        {{"--target", "turns=3±0"}, "--target turns=3±0: the tolerance must be above 0"},
        {{"--target", "turns=3±-1"}, "the tolerance must be above 0"},
        {{"--target", "turns=0±5%"}, "the tolerance must be above 0"},
        {{"--target", "turns=3"}, "expects MEASURE=VALUE±TOLERANCE"},
        {{"--target", "wounds=20±1"}, "a second target of wounds per fight"},
        {{"--param", "raws/en/x.json:/A=0.5..0.5"}, "--param raws/en/x.json:/A=0.5..0.5: the range 0.5..0.5 is empty"},
        {{"--scale", "raws/en/x.json:/*=2..1"}, "the range 2..1 is inverted"},
        {{"--param", "raws/en/x.json:/A=0.5"}, "expects FILE:POINTER=LOW..HIGH"},
        {{"--param", "raws/en/x.json:A=0..1"}, "is not a JSON Pointer"},
        {{"--param", "raws/en/x.json:/A=zero..1"}, "\"zero\" is not a number"},
        {{"--method", "newton"}, "--method: no method \"newton\""},
        {{"--first-fights", "1"}, "--first-fights expects a whole number of at least 2"},
        {{"--max-fights", "50"}, "--max-fights 50 is fewer than --first-fights 100"},
        {{"--validation-seed", "1"}, "--validation-seed 1 is the search's --seed"},
        {{"--fights", "10"}, "tune takes no --fights"},
        {{"--shard", "1/2"}, "tune takes no --shard"},
        {{"--csv", "x.csv"}, "tune takes no --csv"},
        {{"--bogus"}, "unknown option \"--bogus\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = good;
        arguments.insert(arguments.end(), c.change.begin(), c.change.end());
        try {
            parseTuneOptions(arguments);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // test, so the remaining cases still run.
            ADD_FAILURE() << c.said << ": accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
    // Each half of the good list is refused alone: a search needs at least one parameter and at
    // least one target.
    EXPECT_THROW(parseTuneOptions({"--target", "duration=66±1%"}), UsageError) << "no parameter";
    EXPECT_THROW(parseTuneOptions({"--scale", open + "=0.5..2"}), UsageError) << "no target";
}

// The folder for the tuned content is bad input when something is in it already: refused with
// the options, before any content is read; an empty or missing folder is taken.
TEST(TuneOptions, AWriteContentFolderHoldingSomethingIsBadInput) {
    const auto folder = testsupport::uniqueTempPath("kelvaro-tune-content");
    std::filesystem::create_directories(folder);
    const std::vector<std::string> tune{"--scale", open + "=0.5..2", "--target", "wounds=30±1", "--write-content",
                                        folder.string()};
    EXPECT_EQ(parseTuneOptions(tune).contentPath, folder.string()) << "an empty folder";
    std::ofstream(folder / "config.json") << "{}";
    try {
        parseTuneOptions(tune);
        ADD_FAILURE() << "a folder holding a file was accepted";
    } catch (const UsageError& e) {
        EXPECT_NE(std::string(e.what()).find("there is something there already"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(parseTuneOptions(tune).contentPath, folder.string()) << "a folder yet to be made";
}

}  // namespace
