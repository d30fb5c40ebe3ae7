#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "arena/commands/arena_tool.h"
#include "support/arena_runner.h"
#include "content/overrides.h"
#include "sim/replay.h"
#include "sim/replay_session.h"
#include "sim/simulation.h"
#include "support/simulation_guard.h"
#include "support/temp_folder.h"

namespace {

using testsupport::runTool;

namespace fs = std::filesystem;

// Every first name begins with "Zz": a change every narration line shows.
const std::string names = "raws/en/name_gen.json:/start_syllables_first=[\"Zz\"]";

class ArenaOverrides : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept because a test turns logging off. TearDown puts it back even when a fatal assertion
        // ends that test early.
        level_ = spdlog::get_level();
        folder_ = testsupport::uniqueTempPath("kelvaro_arena_overrides");
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        spdlog::set_level(level_);
        fs::remove_all(folder_);
    }

    // Only builds the command line. The seed is fixed, so two runs differ by nothing but their
    // extra arguments. The fights are numbered 0 and 1.
    static std::vector<std::string> run(std::vector<std::string> extra) {
        std::vector<std::string> arguments{"--fights", "2", "--seed", "4", "--world", "30x32",
                                           "--time-limit", "60", "--workers", "2", "--quiet"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }

    // Plays the file headless as `kelvaro --replay` does: its overrides first, then the content.
    static sim::ReplayCheck playAgain(const sim::Replay& replay, const std::string& path, bool withOverrides) {
        const overrides::Scope restore({});
        if (withOverrides) sim::activateOverrides(replay, "assets", path);
        sim::initSimulation("assets", 0);
        sim::ReplaySession session(replay, sim::contentIdentity("assets"));
        session.applyWorldSize();
        sim::generateWorld();
        session.startFight();
        while (!session.finished()) session.step();
        EXPECT_EQ(session.contentMatches(), withOverrides);
        return session.check();
    }

    fs::path folder_;

private:
    spdlog::level::level_enum level_ = spdlog::level::info;
    testsupport::SimulationGuard guard_;
};

TEST_F(ArenaOverrides, ABadOverrideStopsTheRunWithStatusTwoBeforeAnyFight) {
    struct Case {
        std::string set;
        std::string fault;
    };
    // JSON Pointer counts array elements from 0, so /2 is the third wound type.
    const std::string chance = "raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_GLANCING_BLOW/woundTypes/2/chance";
    for (const Case& c : std::vector<Case>{{chance + "=2", "outside [0, 1]"},
                                           {"raws/en/none.json:/x=1", "is not a content file"},
                                           {chance + "=true", "holds a number"},
                                           {chance + "x=0.1", "names nothing"},
                                           {"raws/en/name_gen.json:start=1", "is not a JSON Pointer"}}) {
        SCOPED_TRACE(c.set);
        std::string out;
        std::string err;
        // Saving fight 0 serves as a witness: its file would exist if that fight had been played.
        EXPECT_EQ(runTool(run({"--set", c.set, "--save-fight", "0", (folder_ / "f.json").string()}), out, err), 2);
        EXPECT_TRUE(out.empty());
        // Cutting at the equals sign leaves the file and pointer, such as raws/en/none.json:/x,
        // which the message must name.
        EXPECT_NE(err.find("kelvaro-arena: --set " + c.set.substr(0, c.set.find('='))), std::string::npos) << err;
        EXPECT_NE(err.find(c.fault), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(folder_ / "f.json")) << "no fight ran";
    }
    EXPECT_TRUE(overrides::active().empty());
}

TEST_F(ArenaOverrides, TheReportListsThemAndASavedFightPlaysAgainOnlyWithThem) {
    std::string plain;
    std::string changed;
    std::string err;
    ASSERT_EQ(runTool(run({}), plain, err), 0) << err;
    EXPECT_EQ(plain.find("Content overrides"), std::string::npos);
    const std::string path = (folder_ / "fight.json").string();
    ASSERT_EQ(runTool(run({"--set", names, "--save-fight", "1", path}), changed, err), 0) << err;
    const auto firstLine = plain.substr(0, plain.find('\n') + 1);
    // rfind from position 0 can match only at the start, so this is a prefix test. It fixes the
    // place of the overrides between the heading line and the outcomes.
    EXPECT_EQ(changed.rfind(firstLine + "Content overrides\n  --set " + names + "\n\nOutcomes\n", 0), 0u) << changed;
    EXPECT_TRUE(overrides::active().empty()) << "the run leaves no override behind";

    const auto replay = sim::readReplay(path);
    EXPECT_EQ(replay.overrides, std::vector<std::string>{names});
    // all_of is true for an empty range and front() needs an element, so a replay without lines
    // has to stop the test here.
    ASSERT_FALSE(replay.lines.empty());
    EXPECT_TRUE(std::all_of(replay.lines.begin(), replay.lines.end(),
                            [](const sim::ReplayLine& l) { return l.text.find("Zz") != std::string::npos; }))
        << replay.lines.front().text;

    spdlog::set_level(spdlog::level::off);
    // The same replay is played twice and only the overrides differ, so the second result can be
    // put down to them.
    const auto with = playAgain(replay, path, true);
    EXPECT_FALSE(with.diverged()) << with.status();
    const auto without = playAgain(replay, path, false);
    EXPECT_TRUE(without.diverged()) << "the names come from the override";
}

}  // namespace
