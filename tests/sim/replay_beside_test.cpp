#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/replay_beside.h"

namespace {

using sim::ReplayLine;

sim::Replay fight(std::vector<ReplayLine> lines) {
    sim::Replay replay;
    replay.runSeed = 17;
    replay.fightIndex = 19;
    replay.worldWidth = 30;
    replay.worldHeight = 32;
    replay.timeLimitSeconds = 120;
    replay.lines = std::move(lines);
    return replay;
}

const std::vector<ReplayLine> baseline{{541, "Ana elbows Bo."}, {661, "Ana grazes Bo."}, {661, "Bo fails."},
                                       {3000, "Bo Brand has died from blood loss."}};
const std::vector<ReplayLine> candidate{{541, "Ana elbows Bo."}, {661, "Ana cuts Bo."}, {661, "Bo fails."},
                                        {781, "Bo kicks Ana."}, {2000, "Ana Holt has died from blood loss."}};

std::string refusal(const sim::Replay& a, const sim::Replay& b) {
    try {
        sim::checkBelongTogether(a, "A.json", b, "B.json");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "accepted";
}

TEST(BesideFiles, TwoFilesOfOneFightGoTogether) {
    EXPECT_EQ(refusal(fight(baseline), fight(candidate)), "accepted");
    auto otherSkill = fight(candidate);
    otherSkill.skillB = 3;
    otherSkill.timeLimitSeconds = 300;
    EXPECT_EQ(refusal(fight(baseline), otherSkill), "accepted") << "content, skills and time limit may differ";
}

TEST(BesideFiles, FilesOfAnotherFightAreRefusedNamingBothAndTheKey) {
    struct Case {
        std::string key;
        void (*change)(sim::Replay&);
        std::string said;
    };
    const std::vector<Case> cases{
        {"seed", [](sim::Replay& r) { r.runSeed = 18; }, "\"seed\" is 17 in A.json and 18 in B.json"},
        {"fight", [](sim::Replay& r) { r.fightIndex = 0; }, "\"fight\" is 19 in A.json and 0 in B.json"},
        {"world_width", [](sim::Replay& r) { r.worldWidth = 64; }, "\"world_width\" is 30 in A.json and 64 in B.json"},
        {"world_height", [](sim::Replay& r) { r.worldHeight = 64; }, "\"world_height\" is 32 in A.json and 64 in B.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto other = fight(candidate);
        c.change(other);
        EXPECT_EQ(refusal(fight(baseline), other), "A.json and B.json are not one fight: " + c.said);
    }
}

TEST(BesideFiles, APartingMustAgreeWithTheOtherFileAndTheNarrations) {
    const sim::ReplayParting atTheWound{661, 4, "Ana's wound roll", "raws/en/x.json:/a 0.25 \u2192 0.4"};
    auto a = fight(baseline);
    auto b = fight(candidate);
    b.parting = atTheWound;
    EXPECT_EQ(refusal(a, b), "accepted") << "either file may hold it";
    a.parting = atTheWound;
    EXPECT_EQ(refusal(a, b), "accepted") << "both may, when they say the same";

    auto otherDraw = atTheWound;
    otherDraw.draw = "Bo's counter";
    b.parting = otherDraw;
    EXPECT_EQ(refusal(a, b), "A.json and B.json disagree on \"parting\": \"Ana's wound roll\" at 11.02 s against "
                             "\"Bo's counter\" at 11.02 s");

    b.parting.reset();
    a.parting->step = 700;
    EXPECT_EQ(refusal(a, b), "A.json: \"parting/step\": 700 (11.67 s) comes after the narrations of A.json and B.json "
                             "part, at line 2 (11.02 s)");
    a.lines = b.lines;
    EXPECT_EQ(refusal(a, b), "accepted") << "fights that never part in words may still have parted in a draw";
}

TEST(Beside, FollowsThePlayedStepAndTellsEachOutcomeAtItsEnd) {
    sim::Beside beside(fight(baseline), "A.json", fight(candidate), "B.json");
    const std::array<std::string, 2> fighters{"Ana Holt", "Bo Brand"};
    std::vector<ReplayLine> played(baseline.begin(), baseline.begin() + 3);

    beside.follow(played, 700, false, fighters);
    ASSERT_EQ(beside.alignment().rows().size(), 3u) << "B's line at 781 waits for the played fight to come there";
    EXPECT_EQ(beside.alignment().partingRow(), 1u);
    EXPECT_FALSE(beside.otherOutcome());

    beside.follow(played, 2000, false, fighters);
    ASSERT_TRUE(beside.otherOutcome()) << "B's fight ended at 2000";
    EXPECT_EQ(sim::describe(*beside.otherOutcome()), "Bo Brand won; Ana Holt died of blood loss at 33.33 s");
    EXPECT_FALSE(beside.playedOutcome());

    played.push_back(baseline[3]);
    beside.follow(played, 3000, true, fighters);
    ASSERT_TRUE(beside.playedOutcome());
    EXPECT_EQ(sim::describe(*beside.playedOutcome()), "Ana Holt won; Bo Brand died of blood loss at 50.00 s");
    EXPECT_TRUE(beside.alignment().closed());
    EXPECT_EQ(beside.alignment().differingRows(), 4u);
}

// A played fight that ends first shows the rest of the other at once, and its outcome.
TEST(Beside, ThePlayedFightEndingFirstShowsTheRestOfTheOther) {
    sim::Beside beside(fight(candidate), "B.json", fight(baseline), "A.json");
    const std::array<std::string, 2> fighters{"Ana Holt", "Bo Brand"};
    beside.follow(candidate, 2000, true, fighters);
    EXPECT_TRUE(beside.alignment().closed());
    ASSERT_TRUE(beside.otherOutcome());
    EXPECT_EQ(beside.otherOutcome()->winner, "Ana Holt");
    EXPECT_EQ(beside.alignment().rows().back().right, 3u);
}

}  // namespace
