#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <spdlog/spdlog.h>

#include "sim/replay_session.h"
#include "sim/simulation.h"
#include "support/simulation_guard.h"

namespace {

// A golden fight whose recording says otherwise in two lines, played on the content it was made
// on: the replay parts at the first of them and differs again at the second.
class ReplayJumps : public ::testing::Test {
protected:
    void SetUp() override {
        level_ = spdlog::get_level();
        spdlog::set_level(spdlog::level::off);
        auto replay = sim::readReplay("tests/sim/golden/seed19-fight0.json");
        ASSERT_GT(replay.lines.size(), 40u);
        first_ = replay.lines[10];
        second_ = replay.lines[30];
        replay.lines[10].text = "Someone else does something else.";
        replay.lines[30].text = "And again.";
        sim::initSimulation(replay.assetsDirectory, 0);
        session_ = std::make_unique<sim::ReplaySession>(replay, sim::contentIdentity(replay.assetsDirectory));
        session_->applyWorldSize();
        sim::generateWorld();
        session_->startFight();
    }
    void TearDown() override {
        session_.reset();
        spdlog::set_level(level_);
    }

    // Steps as the frame loop does while the session seeks; the steps it took.
    int runWhileSeeking() {
        int steps = 0;
        while (session_->seeking() && steps < 100000) {
            session_->step();
            ++steps;
        }
        return steps;
    }

    testsupport::SimulationGuard guard_;
    spdlog::level::level_enum level_ = spdlog::level::info;
    std::unique_ptr<sim::ReplaySession> session_;
    sim::ReplayLine first_;
    sim::ReplayLine second_;
};

// J before the fight has come to a difference runs it on and stops in the very step of it.
TEST_F(ReplayJumps, TheNextDifferenceIsRunOnToAndStoppedAt) {
    session_->jumpToNextDifference();
    EXPECT_TRUE(session_->seeking());
    runWhileSeeking();
    ASSERT_TRUE(session_->selectedDifference());
    EXPECT_EQ(*session_->selectedDifference(), 10u);
    EXPECT_EQ(session_->steps(), first_.step) << "stopped in the step of the first difference";
    EXPECT_EQ(session_->check().playedLine(), first_.text);

    session_->jumpToNextDifference();
    runWhileSeeking();
    EXPECT_EQ(*session_->selectedDifference(), 30u);
    EXPECT_EQ(session_->steps(), second_.step);

    session_->jumpToNextDifference();
    runWhileSeeking();
    EXPECT_TRUE(session_->finished()) << "no more differences: the fight ran to its end";
    EXPECT_TRUE(session_->noMoreDifferences());
    EXPECT_EQ(*session_->selectedDifference(), 30u) << "the selection stays at the last one";
    EXPECT_EQ(session_->check().moreDiffering(), "... and 1 more line differs");
    EXPECT_EQ(session_->outcomeLine().rfind("Outcome unchanged: ", 0), 0u) << session_->outcomeLine();

    // Once the fight is over every difference is known: J walks them without running anything.
    session_->jumpToNextDifference();
    EXPECT_FALSE(session_->seeking());
    EXPECT_TRUE(session_->noMoreDifferences());
}

// Beside another file, J walks the differences of the two fights, not the replay's own.
TEST_F(ReplayJumps, BesideAnotherFileTheJumpWalksTheirDifferences) {
    auto other = sim::readReplay("tests/sim/golden/seed19-fight0.json");
    const auto changed = other.lines[20];
    other.lines[20].text = "Elsewhere, otherwise.";
    session_->setBeside(std::make_unique<sim::Beside>(session_->replay(), "A.json", other, "B.json"));
    session_->jumpToNextDifference();
    runWhileSeeking();
    ASSERT_TRUE(session_->selectedDifference());
    EXPECT_EQ(*session_->selectedDifference(), 20u) << "the played lines 11 and 31 are B's";
    EXPECT_EQ(session_->steps(), changed.step);
    EXPECT_TRUE(session_->check().diverged()) << "while the replay's own check parted at line 11";
    session_->jumpToNextDifference();
    runWhileSeeking();
    EXPECT_TRUE(session_->noMoreDifferences());
    EXPECT_EQ(session_->beside()->alignment().differingRows(), 1u);
}

}  // namespace
