#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "sim/narration_alignment.h"

namespace {

using sim::ReplayLine;
using sim::RowKind;

// A row as "kind step left|right", the sides' texts or "-".
std::vector<std::string> described(const sim::NarrationAlignment& alignment) {
    std::vector<std::string> rows;
    const auto side = [](const std::vector<ReplayLine>& lines, std::optional<std::size_t> index) {
        return index ? lines[*index].text : std::string("-");
    };
    for (const auto& row : alignment.rows()) {
        const char* kind = row.kind == RowKind::SAME      ? "same"
                           : row.kind == RowKind::CHANGED ? "changed"
                           : row.kind == RowKind::LEFT_ONLY ? "left"
                                                            : "right";
        rows.push_back(fmt::format("{} {} {}|{}", kind, row.step, side(alignment.left(), row.left),
                                   side(alignment.right(), row.right)));
    }
    return rows;
}

TEST(NarrationAlignment, LinesAddedRemovedAndChangedAreLinedUpStepByStep) {
    struct Case {
        std::string name;
        std::vector<ReplayLine> left;
        std::vector<ReplayLine> right;
        std::vector<std::string> rows;
        std::optional<std::size_t> parting;
    };
    const std::vector<Case> cases{
        {"alike", {{1, "a"}, {2, "b"}}, {{1, "a"}, {2, "b"}}, {"same 1 a|a", "same 2 b|b"}, std::nullopt},
        {"changed, the counter after it alike",
         {{5, "Ana grazes Bo"}, {5, "Bo fails"}},
         {{5, "Ana cuts Bo"}, {5, "Bo fails"}},
         {"changed 5 Ana grazes Bo|Ana cuts Bo", "same 5 Bo fails|Bo fails"},
         0},
        {"a line added on the left", {{1, "a"}, {1, "x"}, {2, "b"}}, {{1, "a"}, {2, "b"}},
         {"same 1 a|a", "left 1 x|-", "same 2 b|b"}, 1},
        {"a line removed from the left", {{1, "a"}, {2, "b"}}, {{1, "a"}, {1, "y"}, {2, "b"}},
         {"same 1 a|a", "right 1 -|y", "same 2 b|b"}, 1},
        // The same words at another step do not match: each side keeps its own time.
        {"a line moved in time", {{1, "a"}, {3, "b"}}, {{1, "a"}, {2, "b"}},
         {"same 1 a|a", "right 2 -|b", "left 3 b|-"}, 1},
        // Two changed lines around an alike one are paired with their own.
        {"changes around a common line", {{4, "p"}, {4, "c"}, {4, "q"}}, {{4, "P"}, {4, "c"}, {4, "Q"}},
         {"changed 4 p|P", "same 4 c|c", "changed 4 q|Q"}, 0},
        {"more lines on one side in a step", {{4, "p"}, {4, "r"}, {4, "s"}}, {{4, "P"}},
         {"changed 4 p|P", "left 4 r|-", "left 4 s|-"}, 0},
        {"one side empty", {}, {{7, "a"}}, {"right 7 -|a"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto alignment = sim::alignNarrations(c.left, c.right);
        EXPECT_EQ(described(alignment), c.rows);
        EXPECT_EQ(alignment.partingRow(), c.parting);
    }
}

// Played line by line with the steps closed as they end, the rows are those of the whole narrations,
// and a step's rows never change once it is closed.
TEST(NarrationAlignment, LinedUpAsItPlaysAsOnTheWhole) {
    const std::vector<ReplayLine> recorded{{10, "a"}, {10, "b"}, {20, "c"}, {40, "d"}, {60, "e"}};
    const std::vector<ReplayLine> played{{10, "a"}, {10, "B"}, {30, "x"}, {40, "d"}, {50, "y"}};
    sim::NarrationAlignment live(recorded);
    std::vector<std::string> seen;
    for (int step = 1; step <= 50; ++step) {
        for (const auto& line : played) {
            if (line.step == step) live.addLeft(line);
        }
        live.closeUpTo(step);
        const auto now = described(live);
        ASSERT_GE(now.size(), seen.size());
        EXPECT_TRUE(std::equal(seen.begin(), seen.end(), now.begin())) << "step " << step;
        seen = now;
        if (step == 25) {
            EXPECT_EQ(now.size(), 3u) << "the recording's later lines wait for their step";
        }
    }
    live.closeAll();
    EXPECT_TRUE(live.closed());
    EXPECT_EQ(described(live), described(sim::alignNarrations(played, recorded)));
    EXPECT_EQ(described(live), (std::vector<std::string>{"same 10 a|a", "changed 10 B|b", "right 20 -|c", "left 30 x|-",
                                                         "same 40 d|d", "left 50 y|-", "right 60 -|e"}));
    EXPECT_EQ(live.differingRows(), 5u);
}

TEST(NarrationAlignment, TheNextDifferenceAndItsNumber) {
    const auto alignment =
        sim::alignNarrations({{1, "a"}, {2, "B"}, {3, "c"}, {4, "D"}}, {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}});
    EXPECT_EQ(alignment.nextDifference(std::nullopt), 1u);
    EXPECT_EQ(alignment.nextDifference(1), 3u);
    EXPECT_EQ(alignment.nextDifference(2), 3u);
    EXPECT_EQ(alignment.nextDifference(3), std::nullopt);
    EXPECT_EQ(alignment.differenceNumber(1), 1u);
    EXPECT_EQ(alignment.differenceNumber(3), 2u);
}

const std::array<std::string, 2> fighters{"Ana Holt", "Bo Brand"};

TEST(FightOutcome, ReadFromTheNarrationsLastLines) {
    struct Case {
        std::string name;
        std::vector<ReplayLine> lines;
        sim::FightOutcome outcome;
        std::string described;
    };
    const std::vector<Case> cases{
        {"the second fighter bled to death",
         {{10, "Ana Holt punches Bo Brand."}, {4621, "Bo Brand has died from blood loss."}},
         {{"Bo Brand"}, "Ana Holt", 4621},
         "Ana Holt won; Bo Brand died of blood loss at 77.02 s"},
        {"the first fighter bled to death",
         {{570, "Ana Holt has died from blood loss."}},
         {{"Ana Holt"}, "Bo Brand", 570},
         "Bo Brand won; Ana Holt died of blood loss at 9.50 s"},
        {"nobody died", {{10, "Ana Holt punches Bo Brand."}}, {{}, "", 7200}, "a draw: the time limit ran out at 120.00 s"},
        {"both in one step",
         {{570, "Ana Holt has died from blood loss."}, {570, "Bo Brand has died from blood loss."}},
         {{"Ana Holt", "Bo Brand"}, "", 570},
         "a draw: Ana Holt and Bo Brand died of blood loss at 9.50 s"},
        {"a death told twice counts once",
         {{570, "Ana Holt has died from blood loss."}, {575, "Ana Holt has died from blood loss."}},
         {{"Ana Holt"}, "Bo Brand", 570},
         "Bo Brand won; Ana Holt died of blood loss at 9.50 s"},
        {"someone the fight does not name",
         {{570, "Cy Stone has died from blood loss."}},
         {{"Cy Stone"}, "", 570},
         "Cy Stone died of blood loss at 9.50 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = sim::outcomeOf(c.lines, fighters, 7200);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(sim::describe(outcome), c.described);
    }
}

TEST(FightOutcome, AReplaySaysWhetherItsOutcomeChanged) {
    const sim::FightOutcome anaWins{{"Bo Brand"}, "Ana Holt", 4621};
    const sim::FightOutcome anaWinsLater{{"Bo Brand"}, "Ana Holt", 4800};
    const sim::FightOutcome boWins{{"Ana Holt"}, "Bo Brand", 3000};
    const sim::FightOutcome timeUp{{}, "", 7200};
    const sim::FightOutcome bothDead{{"Ana Holt", "Bo Brand"}, "", 7200};
    EXPECT_EQ(sim::compareOutcomes(anaWins, boWins), "Outcome changed: Ana Holt won in the recording, Bo Brand won here");
    EXPECT_EQ(sim::compareOutcomes(anaWins, timeUp),
              "Outcome changed: Ana Holt won in the recording, a draw at the time limit here");
    EXPECT_EQ(sim::compareOutcomes(timeUp, bothDead),
              "Outcome changed: a draw at the time limit in the recording, a draw, both dead here");
    EXPECT_EQ(sim::compareOutcomes(anaWins, anaWins),
              "Outcome unchanged: Ana Holt won; Bo Brand died of blood loss at 77.02 s");
    EXPECT_EQ(sim::compareOutcomes(anaWins, anaWinsLater),
              "Outcome unchanged: Ana Holt won; Bo Brand died of blood loss at 80.00 s (at 77.02 s in the recording)");
}

}  // namespace
