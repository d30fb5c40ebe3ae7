#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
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

// The same content and seeds on both sides gives the very same fights: no change detected, and
// nothing to judge one by. Identical pairs are no evidence, so the sequential test never counts
// a look and ends undecided at --max-fights.
TEST_F(CompareRun, TheSameContentAndSeedsChangeNothing) {
    std::string out;
    std::string err;
    ASSERT_EQ(runTool(small({"--fail-on-change"}), out, err), 0) << err;
    EXPECT_NE(out.find("8 fights a side, paired by seed"), std::string::npos) << out;
    EXPECT_EQ(out.find("Changed ("), std::string::npos) << out;
    EXPECT_NE(out.find("No change detected in "), std::string::npos) << out;
    EXPECT_NE(out.find("the fights hardly told apart (fewer than two pairs of fights differed)"), std::string::npos) << out;

    const auto decided = small({"--until-decided", "--max-fights", "24", "--batch", "8", "--primary", "duration",
                                "--effect", "2s", "--fail-on-change"});
    ASSERT_EQ(runTool(decided, out, err), arena::exitUsage) << out;
    EXPECT_NE(err.find("--fights: --until-decided runs batches"), std::string::npos) << err;
    std::vector<std::string> noFights{decided};
    noFights.erase(noFights.begin() + 1, noFights.begin() + 3);
    ASSERT_EQ(runTool(noFights, out, err), 0) << err;
    EXPECT_NE(out.find("undecided after 24 fights a side, the most --max-fights allows"), std::string::npos) << out;
    EXPECT_NE(out.find("no look counted: fewer than 10 fights told the sides apart"), std::string::npos) << out;
    EXPECT_NE(out.find("Kelvaro arena comparison: 24 fights a side"), std::string::npos) << out;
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

    std::vector<std::string> decided = small({"--candidate-skill-a", "1000", "--until-decided", "--max-fights", "40",
                                              "--batch", "8", "--primary", "wins-a", "--effect", "0.2"});
    decided.erase(decided.begin() + 1, decided.begin() + 3);
    ASSERT_EQ(runTool(decided, out, err), 0) << err;
    EXPECT_NE(out.find("Sequential test of side A wins (share)"), std::string::npos) << out;
    EXPECT_NE(out.find(": changed after 24 fights a side (of at most 40)"), std::string::npos) << out;
}

// The line of `text` that starts with `start`, or "".
std::string lineStarting(const std::string& text, const std::string& start) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(start)) return line;
    }
    return "";
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One run gives one answer: the sequential verdict on the primary measure is the first line's,
// the table's primary row's, the page's and the exit status of --fail-on-change, whether the
// planted change is found (a master fighter wins more) or the change is one that alters no
// distribution (two wound types of equal chance swapped: the fights differ, their measures do
// not), found unchanged within the effect.
TEST_F(CompareRun, TheFirstLineTheTableThePageAndTheExitStatusAgree) {
    const std::string wounds = "raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_RICHOCHET/woundTypes/";
    struct Case {
        std::vector<std::string> extra;
        int status;
        std::string firstLine;
        std::string row;      // the start of the table's primary row
        std::string verdict;  // what the row and the page say of it
        bool changed;
    };
    const Case cases[] = {
        {{"--candidate-skill-a", "1000", "--primary", "wins-a", "--effect", "0.2"}, arena::exitChanged,
         "Sequential test of side A wins (share) (the smallest change that matters: ±0.200, --effect 0.2): changed after",
         "  side A wins (share) ", "changed", true},
        {{"--set", wounds + "1/type=\"OPEN_WOUND_GRAZE\"", "--set", wounds + "2/type=\"CLOSED_WOUND_BRUISE_FAT\"",
          "--primary", "duration", "--effect", "20s"},
         0, "Sequential test of fight duration (s) (the smallest change that matters: ±20.00 s, --effect 20s): unchanged",
         "    fight duration (s) ", "unchanged within ±20.00", false},
    };
    const auto page = testsupport::uniqueTempPath("kelvaro-agree") += ".html";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        std::vector<std::string> arguments{"compare", "--seed", "5", "--world", "30x32", "--time-limit", "150", "--quiet",
                                           "--until-decided", "--max-fights", "200", "--batch", "20", "--fail-on-change",
                                           "--report", page.string()};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        std::string out;
        std::string err;
        ASSERT_EQ(runTool(arguments, out, err), c.status) << out << err;
        EXPECT_TRUE(out.starts_with(c.firstLine)) << out;
        const std::string row = lineStarting(out, c.row);
        EXPECT_NE(row.find("sequential"), std::string::npos) << out;
        EXPECT_EQ(out.find("Changed (") < out.find(c.row), c.changed) << out;
        if (!c.changed) {
            EXPECT_NE(row.find(c.verdict), std::string::npos) << out;
        }
        const std::string html = readFile(page);
        const std::string name = c.row.substr(c.row.find_first_not_of(' '));
        const std::string pageRow = fmt::format("<tr{}><td>{}</td><td>primary (sequential test)</td>",
                                                c.changed ? " class=\"changed\"" : "", name.substr(0, name.size() - 1));
        const auto at = html.find(pageRow);
        ASSERT_NE(at, std::string::npos) << pageRow;
        EXPECT_NE(html.substr(at, html.find("</tr>", at) - at).find("sequential: " + c.verdict), std::string::npos);
    }
    std::filesystem::remove(page);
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
        {{"--effect", "5"}, arena::exitUsage, "--effect goes with --until-decided"},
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
