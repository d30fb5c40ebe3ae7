/*
 * Tests the clock that converts real frame time, times a speed factor, into a number of simulation
 * steps. It carries the unused remainder from one call to the next, so the tests add up or compare
 * the results of consecutive calls on one clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/fixed_step.h"

namespace {

struct Pace {
    std::string name;
    float frameSeconds;
    int speed;
    int frames;
    int expectedSteps;
};

// Steps owed over a run of equal frames: the frame rate must not change the simulated time.
TEST(FixedStep, EqualFramesGiveTheSameStepsWhateverTheFrameRate) {
    // Every row covers 10 simulated seconds at 60 steps a second. At 8x, for instance, 75 frames
    // of 1/60 s make 1.25 s, times 8 is 10 s.
    const std::vector<Pace> paces{
        {"60 fps", 1.0f / 60, 1, 600, 600},  {"59 fps", 1.0f / 59, 1, 590, 600},
        {"61 fps", 1.0f / 61, 1, 610, 600},  {"30 fps", 1.0f / 30, 1, 300, 600},
        {"144 fps", 1.0f / 144, 1, 1440, 600}, {"60 fps at 8x", 1.0f / 60, 8, 75, 600},
        {"30 fps at 2x", 1.0f / 30, 2, 150, 600},
    };
    for (const auto& pace : paces) {
        SCOPED_TRACE(pace.name);
        sim::FixedStep clock;
        int steps = 0;
        for (int frame = 0; frame < pace.frames; ++frame) steps += clock.advance(pace.frameSeconds, pace.speed);
        // One step of slack allows for a remainder that rounding leaves just short of a step.
        EXPECT_NEAR(steps, pace.expectedSteps, 1);
    }
}

TEST(FixedStep, ASteadySixtyFramesASecondIsOneStepEveryFrame) {
    sim::FixedStep clock;
    // Checked per frame and not as a sum, because a 0 followed by a 2 would add up correctly and
    // still be visible as a stutter.
    for (int frame = 0; frame < 3600; ++frame) ASSERT_EQ(clock.advance(1.0f / 60), 1) << "frame " << frame;
}

TEST(FixedStep, AStallRunsAFewStepsAndDropsTheRest) {
    sim::FixedStep clock(4);
    // Two seconds owe 120 steps, but the limit is 4. The normal frame that follows owes just 1, so
    // the other 116 were dropped, not postponed. At speed 8 the limit grows to 4 * 8 = 32, and
    // negative time owes nothing.
    EXPECT_EQ(clock.advance(2.0), 4);
    EXPECT_EQ(clock.advance(1.0f / 60), 1);
    EXPECT_EQ(clock.advance(2.0, 8), 32);
    EXPECT_EQ(clock.advance(-1.0), 0);
}

}  // namespace
