#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/replay_check.h"

namespace {

using sim::ReplayLine;

const std::vector<ReplayLine> recorded{{12, "Ana punches Bo."}, {12, "Bo reels."}, {75, "Bo dies."}};

// Plays the lines into the check as the session does: each step's lines, then its end.
void play(sim::ReplayCheck& check, const std::vector<ReplayLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        check.see(lines[i]);
        if (i + 1 == lines.size() || lines[i + 1].step != lines[i].step) check.endStep(lines[i].step);
    }
}

TEST(ReplayCheck, MatchingLinesStayMatchingToTheEnd) {
    sim::ReplayCheck check(recorded);
    check.see(recorded[0]);
    check.see(recorded[1]);
    EXPECT_FALSE(check.endStep(12));
    check.see(recorded[2]);
    EXPECT_FALSE(check.endStep(75));
    EXPECT_TRUE(check.finish());
    EXPECT_FALSE(check.diverged());
    EXPECT_EQ(check.status(), "Replay: matching, fight over after 3 lines");
    EXPECT_EQ(check.moreDiffering(), "");
}

TEST(ReplayCheck, ADifferentLineIsReportedWithBothTextsWhenItsStepEnds) {
    sim::ReplayCheck check(recorded);
    check.see(recorded[0]);
    check.see({12, "Bo dodges."});
    EXPECT_FALSE(check.diverged()) << "a step's lines are compared once it is over";
    EXPECT_TRUE(check.endStep(12));
    EXPECT_EQ(check.status(), "Replay: diverged at line 2 (0.20 s)");
    EXPECT_EQ(check.expectedLine(), "Bo reels.");
    EXPECT_EQ(check.playedLine(), "Bo dodges.");
    check.see(recorded[2]);
    EXPECT_FALSE(check.endStep(75)) << "the status stays at the first divergence";
    check.see({80, "Ana falls."});
    check.endStep(80);
    check.finish();
    EXPECT_EQ(check.status(), "Replay: diverged at line 2 (0.20 s), fight over after 4 lines (the recording has 3)")
        << "every line the fight played counts, not only those compared";
    EXPECT_EQ(check.moreDiffering(), "... and 1 more line differs");
}

// The same words at another time are another fight: the replay parts there, at the recorded time.
TEST(ReplayCheck, ALineAtAnotherStepDiverges) {
    sim::ReplayCheck check(recorded);
    play(check, {recorded[0], recorded[1], {76, "Bo dies."}});
    EXPECT_EQ(check.status(), "Replay: diverged at line 3 (1.25 s)");
    EXPECT_EQ(check.expectedLine(), "Bo dies.");
    EXPECT_EQ(check.playedLine(), "(nothing at that time)");
    check.finish();
    EXPECT_EQ(check.moreDiffering(), "... and 1 more line differs");
}

TEST(ReplayCheck, TheLineCountSaysOneLineOrMany) {
    sim::ReplayCheck one({recorded[0]});
    play(one, {recorded[0]});
    one.finish();
    EXPECT_EQ(one.status(), "Replay: matching, fight over after 1 line");
    sim::ReplayCheck none({});
    none.finish();
    EXPECT_EQ(none.status(), "Replay: matching, fight over after 0 lines");
}

TEST(ReplayCheck, AFightEndingEarlyOrRunningLongDiverges) {
    sim::ReplayCheck shorter(recorded);
    play(shorter, {recorded[0]});
    EXPECT_TRUE(shorter.diverged()) << "step 12 is over without the recording's second line";
    EXPECT_EQ(shorter.playedLine(), "(nothing at that time)");
    EXPECT_TRUE(shorter.finish());
    EXPECT_EQ(shorter.status(), "Replay: diverged at line 2 (0.20 s), fight over after 1 line (the recording has 3)");
    EXPECT_EQ(shorter.playedLine(), "(the fight ended)");
    EXPECT_EQ(shorter.moreDiffering(), "... and 1 more line differs");

    sim::ReplayCheck longer(recorded);
    play(longer, recorded);
    longer.see({80, "Ana cheers."});
    EXPECT_TRUE(longer.endStep(80));
    EXPECT_EQ(longer.expectedLine(), "(no more lines)");

    sim::ReplayCheck otherContent(recorded, false);
    EXPECT_EQ(otherContent.status(), "Replay: matching (content differs from the recording)");
}

// A recorded line the replay skips is missed when its step is over, not when the next line comes.
TEST(ReplayCheck, AMissingLineDivergesAtItsOwnStep) {
    sim::ReplayCheck check(recorded);
    play(check, {recorded[0], recorded[1]});
    EXPECT_TRUE(check.endStep(75));
    EXPECT_EQ(check.status(), "Replay: diverged at line 3 (1.25 s)");
    EXPECT_EQ(check.playedLine(), "(nothing at that time)");
}

// Every differing line is counted, not only the first; lines alike after the parting are not.
TEST(ReplayCheck, EveryDifferingLineIsCounted) {
    const std::vector<ReplayLine> longer{{10, "a"}, {10, "b"}, {20, "c"}, {30, "d"}, {40, "e"}, {50, "f"}};
    sim::ReplayCheck check(longer);
    play(check, {{10, "a"}, {10, "B"}, {20, "c"}, {30, "D"}, {35, "x"}, {40, "e"}});
    check.finish();
    EXPECT_EQ(check.status(), "Replay: diverged at line 2 (0.17 s), fight over after 6 lines");
    EXPECT_EQ(check.alignment().differingRows(), 4u) << "b/B, d/D, x, and f the fight never played";
    EXPECT_EQ(check.moreDiffering(), "... and 3 more lines differ");
}

}  // namespace
