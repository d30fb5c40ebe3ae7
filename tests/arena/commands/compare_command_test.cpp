#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "arena/commands/arena_tool.h"
#include "support/arena_runner.h"
#include "arena/commands/compare_output.h"
#include "support/simulation_guard.h"
#include "support/temp_folder.h"

namespace {

using testsupport::runTool;

// Comparisons of a few small fights: each side's content is loaded in a process of its own,
// so this process's state is only guarded in case.
class CompareRun : public ::testing::Test {
protected:
    void SetUp() override { level_ = spdlog::get_level(); }
    void TearDown() override { spdlog::set_level(level_); }

    static std::vector<std::string> small(std::vector<std::string> extra) {
        std::vector<std::string> arguments{"compare", "--fights", "8",          "--seed", "5",
                                           "--world", "30x32",    "--time-limit", "150",  "--quiet"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }

private:
    spdlog::level::level_enum level_ = spdlog::level::info;
    testsupport::SimulationGuard guard_;
};

// The same content and seeds on both sides gives the very same fights: nothing changed, and
// the sequential test decides "unchanged" at its first look.
TEST_F(CompareRun, TheSameContentAndSeedsChangeNothing) {
    std::string out;
    std::string err;
    ASSERT_EQ(runTool(small({"--fail-on-change"}), out, err), 0) << err;
    EXPECT_NE(out.find("8 fights a side, paired by seed"), std::string::npos) << out;
    EXPECT_EQ(out.find("Changed ("), std::string::npos) << out;
    EXPECT_NE(out.find("Unchanged: "), std::string::npos) << out;

    ASSERT_EQ(runTool(small({"--until-decided", "--max-fights", "12", "--batch", "4", "--primary", "duration"}), out, err), 0)
        << err;
    EXPECT_NE(out.find("unchanged after 4 fights a side (of at most 12)"), std::string::npos) << out;
    EXPECT_NE(out.find("Kelvaro arena comparison: 4 fights a side"), std::string::npos) << out;
}

// A candidate whose first fighter is a master wins far more: the gate fails with 3, and the
// sequential test stops at a decision within its fights.
TEST_F(CompareRun, AMasterFighterIsAChangeTheGateRefuses) {
    std::string out;
    std::string err;
    const auto master = small({"--candidate-skill-a", "1000", "--fights", "16", "--fail-on-change"});
    ASSERT_EQ(runTool(master, out, err), arena::exitChanged) << out << err;
    EXPECT_NE(out.find("Changed ("), std::string::npos) << out;
    EXPECT_NE(out.find("skill A 1000"), std::string::npos) << out;

    const auto decided = small({"--candidate-skill-a", "1000", "--until-decided", "--max-fights", "40", "--batch", "8",
                                "--primary", "wins-a", "--effect", "20%"});
    ASSERT_EQ(runTool(decided, out, err), 0) << err;
    EXPECT_NE(out.find("Sequential test of side A wins (share)"), std::string::npos) << out;
    EXPECT_NE(out.find(": changed after 24 fights a side (of at most 40)"), std::string::npos) << out;
}

// Independent seeds make independent samples, said in the heading.
TEST_F(CompareRun, ACandidateSeedMakesTheSidesIndependent) {
    std::string out;
    std::string err;
    ASSERT_EQ(runTool(small({"--candidate-seed", "6"}), out, err), 0) << err;
    EXPECT_NE(out.find("independent sides"), std::string::npos) << out;
    EXPECT_NE(out.find("candidate  content assets, seed 6"), std::string::npos) << out;
}

TEST_F(CompareRun, ASweepPrintsARowPerValue) {
    std::string out;
    std::string err;
    const std::string pointer = "raws/en/combat_action_to_state_map.json:/THRUST_INFICT_DAMAGE/BLEEDING/chance";
    ASSERT_EQ(runTool(small({"--fights", "4", "--sweep", pointer + "=0.35,0.9"}), out, err), 0) << err;
    EXPECT_NE(out.find("Sweep of " + pointer), std::string::npos) << out;
    EXPECT_NE(out.find("\n   0.35  "), std::string::npos) << out;
    EXPECT_NE(out.find("\n    0.9  "), std::string::npos) << out;
    EXPECT_NE(out.find("At the last value, 0.9:"), std::string::npos) << out;
}

// Mistakes are refused before any fight: usage errors with 2 and the usage, a bad candidate
// override with 2 naming the option, content that cannot be read with 1.
TEST_F(CompareRun, MistakesAreRefusedBeforeAnyFight) {
    struct Case {
        std::vector<std::string> extra;
        int status;
        std::string message;
    };
    const std::string chance = "raws/en/combat_action_to_state_map.json:/THRUST_INFICT_DAMAGE/BLEEDING/chance";
    const Case cases[] = {
        {{"--until-decided", "--primary", "duration"}, arena::exitUsage, "--until-decided expects --max-fights N"},
        {{"--until-decided", "--max-fights", "10"}, arena::exitUsage, "--until-decided expects --primary MEASURE"},
        {{"--primary", "speed"}, arena::exitUsage, "--primary: no measure \"speed\""},
        {{"--effect", "0%"}, arena::exitUsage, "--effect must be above 0%"},
        {{"--csv", "x.csv"}, arena::exitUsage, "compare takes no --csv"},
        {{"--fights", "1"}, arena::exitUsage, "at least 2 fights a side"},
        {{"--sweep", chance + "=0.1,,0.2"}, arena::exitUsage, "an empty value"},
        {{"--set", chance + "=2"}, arena::exitUsage, "--set " + chance + "=2"},
        {{"--sweep", chance + "=0.1,\"x\""}, arena::exitUsage, "--sweep " + chance + "=\"x\""},
        {{"--candidate", "/nonexistent-content"}, arena::exitFailure, "/nonexistent-content"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::string out;
        std::string err;
        EXPECT_EQ(runTool(small(c.extra), out, err), c.status);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(out, "");
    }
}

}  // namespace
