// The Workbench's comparison of a change: the arena's report read into the window's view, the
// fight a change moved most found in the sides' records, and the real kelvaro-arena run on the
// content before and after a change, cancelled, or failing with what it said.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include <sys/resource.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/workbench.h"
#include "support/assets_copy.h"

namespace {

using namespace std::chrono_literals;
using gui::workbench::Phase;
using gui::workbench::View;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

const char* const changedReport = R"(Sequential test of fight duration (s) (the smallest change that matters: ±0.500 s, --effect 0.5s): changed after 300 fights a side (of at most 10000)
  at the stop: baseline 78.00, candidate 76.88, difference -1.12, standard error 0.318084; the interval that holds
  wherever the test stops: [-2.12, -0.126]
  ("changed" with no change has a chance of at most 0.05)

Kelvaro arena comparison: 300 fights a side, paired by seed (fight i of both sides has the same seed)

Changed (3 of 137 measures)
  measure                                family  baseline  candidate  difference     95% interval  change      Holm p
  fight duration (s)  primary (sequential test)     78.00      76.88       -1.12  [-2.12, -0.126]   -1.4%  sequential
  attacks per fight         outcomes and totals     51.55      50.57      -0.983  [-1.60, -0.370]   -1.9%      0.0105
  (the primary's interval is the one that holds wherever the sequential test stops)

No change detected in 134 other measures, by family, each at its level (Holm's method); "detectable" is the
)";

const char* const unchangedReport = R"(Sequential test of fight duration (s) (the smallest change that matters: ±2.00 s, --effect 2s): unchanged within ±2.00 after 100 fights a side (of at most 4000)
  at the stop: baseline 77.87, candidate 77.55, difference -0.313, standard error 0.407008; the interval that holds

Kelvaro arena comparison: 100 fights a side, paired by seed (fight i of both sides has the same seed)

No change detected in 134 measures, by family, each at its level (Holm's method); "detectable" is the smallest
)";

TEST(WorkbenchReportTest, TheVerdictAndTheChangedMeasuresAreReadAsPrinted) {
    View view;
    workbench::readReport(changedReport, view);
    ASSERT_EQ(view.verdict.size(), 3u) << "the sequential test's paragraphs, up to the blank line";
    EXPECT_THAT(view.verdict[0], HasSubstr("changed after 300 fights a side"));
    EXPECT_EQ(view.verdict[1], "at the stop: baseline 78.00, candidate 76.88, difference -1.12, standard error "
                               "0.318084; the interval that holds wherever the test stops: [-2.12, -0.126]")
        << "a paragraph's lines joined, their indents gone";
    EXPECT_EQ(view.verdict[2], "(\"changed\" with no change has a chance of at most 0.05)");
    EXPECT_EQ(view.tableTitle, "Changed (3 of 137 measures)");
    ASSERT_EQ(view.table.size(), 3u) << "the heading and the measures, not the note below them";
    EXPECT_THAT(view.table[0], ElementsAre("measure", "family", "baseline", "candidate", "difference", "95% interval",
                                           "change", "Holm p"));
    EXPECT_THAT(view.table[1], ElementsAre("fight duration (s)", "primary (sequential test)", "78.00", "76.88", "-1.12",
                                           "[-2.12, -0.126]", "-1.4%", "sequential"))
        << "a cell with single spaces in it stays one cell";

    workbench::readReport(unchangedReport, view);
    EXPECT_THAT(view.verdict[0], HasSubstr("unchanged within ±2.00"));
    EXPECT_EQ(view.tableTitle, "No change detected in 134 measures");
    EXPECT_TRUE(view.table.empty()) << "the table of the report read before is not kept";

    for (const char* broken : {"", "Kelvaro arena comparison: 100 fights\n", "Sequential test of x: changed\n\nnothing\n"}) {
        EXPECT_THROW(workbench::readReport(broken, view), std::runtime_error) << broken;
    }
}

class WorkbenchRecordsTest : public testing::Test {
protected:
    std::string write(const std::string& name, const std::vector<std::string>& lines) {
        const auto path = folder_ / name;
        std::ofstream out(path);
        out << R"({"kelvaro_arena_records":1,"steps_per_second":60})" << "\n";
        for (const auto& line : lines) out << line << "\n";
        return path.string();
    }
    static std::string record(int index, int frames) {
        return R"({"index":)" + std::to_string(index) + R"(,"seed":7,"frames":)" + std::to_string(frames) + "}";
    }
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                    ("kelvaro-workbench-records-" + std::to_string(getpid()));
};

TEST_F(WorkbenchRecordsTest, TheFightMovedMostIsTheLargestChangeOfDurationEitherWay) {
    // Records come back in any order; fight 3 came back on one side only.
    const auto before = write("before", {record(2, 600), record(0, 1200), record(1, 900), record(3, 60)});
    const auto after = write("after", {record(0, 1260), record(1, 300), record(2, 1200)});
    const auto moved = workbench::movedMost(before, after, 1337);
    EXPECT_EQ(moved.index, 1) << "shorter by 600 frames ties with fight 2 longer by 600: the first";
    EXPECT_EQ(moved.runSeed, 1337u);
    EXPECT_DOUBLE_EQ(moved.secondsBefore, 15.0);
    EXPECT_DOUBLE_EQ(moved.secondsAfter, 5.0);

    EXPECT_THROW(workbench::movedMost(before, write("none", {}), 1), std::runtime_error) << "no pair to compare";
    try {
        workbench::movedMost(before, write("broken", {record(0, 10), R"({"index":1,"frames":)"}), 1);
        ADD_FAILURE() << "a broken record was read";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("broken:3: not a fight record"));
    }
}

// Runs the real arena beside the tests on a copy of the shipped content.
class WorkbenchComparisonTest : public testing::Test {
protected:
    workbench::Settings settings() const {
        workbench::Settings s;
        s.arena = KELVARO_ARENA_PROGRAM;
        s.seed = 1337;
        return s;
    }
    live_content::Bytes bytes() const {
        return live_content::readBytes(copy_.root().string(), live_content::contentFiles("en"));
    }
    std::unique_ptr<workbench::Comparison> compareGraze(const workbench::Settings& s) {
        const auto before = bytes();
        copy_.edit(wounds, [](auto& d) { d["NORMAL_STRIKE_GLANCING_BLOW"]["woundTypes"][2]["chance"] = 0.4; });
        return std::make_unique<workbench::Comparison>(s, copy_.root().string(), before, bytes(), "graze 0.25 -> 0.4",
                                                       std::chrono::steady_clock::now());
    }
    static bool waitFor(const std::function<bool()>& condition, std::chrono::seconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    testsupport::AssetsCopy copy_;
    const std::string wounds = "raws/en/combat_attack_wounds_map.json";
};

TEST_F(WorkbenchComparisonTest, AChangeIsComparedWithTheContentBeforeItInTheArena) {
    auto comparison = compareGraze(settings());
    ASSERT_TRUE(waitFor([&] { return comparison->finished(); }, 120s));
    const View view = comparison->view();
    ASSERT_EQ(view.phase, Phase::DECIDED) << view.failure;
    EXPECT_EQ(view.change, "graze 0.25 -> 0.4");
    EXPECT_THAT(view.verdict.front(), HasSubstr("Sequential test of fight duration"));
    EXPECT_THAT(view.verdict.front(), HasSubstr(": changed after")) << "the sides' contents differ as the change does";
    EXPECT_THAT(view.tableTitle, StartsWith("Changed ("));
    EXPECT_GT(view.fightsDone, 0);
    ASSERT_TRUE(view.moved);
    EXPECT_NE(view.moved->secondsBefore, view.moved->secondsAfter);
    EXPECT_THAT(view.command, HasSubstr("compare --baseline "));
    EXPECT_GT(view.seconds, 0);
}

TEST_F(WorkbenchComparisonTest, TheArenaRunsNicedAndCancellingEndsEveryProcessItStarted) {
    auto s = settings();
    s.effect = "0.001s";  // decided only after many fights: still under way when cancelled
    s.maxFights = 1000000;
    auto comparison = compareGraze(s);
    pid_t group = 0;
    ASSERT_TRUE(waitFor([&] { return (group = comparison->processGroup()) > 0 && comparison->view().fightsDone > 0; },
                        60s));
    errno = 0;
    EXPECT_EQ(getpriority(PRIO_PGRP, static_cast<id_t>(group)), 10) << "the fights give way to the game's frames";
    comparison.reset();
    EXPECT_TRUE(waitFor([&] { return kill(-group, 0) != 0 && errno == ESRCH; }, 30s))
        << "a process of the cancelled comparison goes on";
}

TEST_F(WorkbenchComparisonTest, AComparisonThatCannotRunSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(workbench::Settings&)> change;
        const char* said;
    };
    const Case cases[] = {
        {"no arena program", [](auto& s) { s.arena = "/nonexistent/kelvaro-arena"; }, "cannot start /nonexistent"},
        {"the arena refuses", [](auto& s) { s.effect = "5"; }, "--effect"},
    };
    for (const auto& c : cases) {
        auto s = settings();
        c.change(s);
        auto comparison = compareGraze(s);
        ASSERT_TRUE(waitFor([&] { return comparison->finished(); }, 60s)) << c.what;
        EXPECT_EQ(comparison->view().phase, Phase::FAILED) << c.what;
        EXPECT_THAT(comparison->view().failure, HasSubstr(c.said)) << c.what;
    }
}

}  // namespace
