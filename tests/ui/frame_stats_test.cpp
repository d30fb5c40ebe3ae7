#include <gtest/gtest.h>

#include "ui/frame_stats.h"

namespace {

TEST(FrameStats, ASecondOfFramesGivesFrameTimeFramesAndStepsASecond) {
    frame_stats::reset();
    EXPECT_EQ(frame_stats::lastSecond().framesPerSecond, 0) << "nothing before a whole second";
    // 29 frames of 1/30 s and one slow one of 1/15 s: 1.0 s; at 8x speed 16 steps a frame, 32 in the slow one.
    for (int i = 0; i < 29; ++i) frame_stats::record(1.0 / 30, 16);
    EXPECT_EQ(frame_stats::lastSecond().framesPerSecond, 0);
    frame_stats::record(1.0 / 15, 32);
    const auto rates = frame_stats::lastSecond();
    EXPECT_EQ(rates.framesPerSecond, 29);  // 30 frames in 1.0333 s
    EXPECT_NEAR(rates.frameMilliseconds, 1033.3 / 30, 0.1);
    EXPECT_NEAR(rates.slowestMilliseconds, 66.7, 0.1);
    EXPECT_EQ(rates.stepsPerSecond, 480);  // 29 * 16 + 32 = 496 steps in 1.0333 s
    frame_stats::record(0.5, 4);
    EXPECT_EQ(frame_stats::lastSecond().framesPerSecond, 29) << "the last whole second stays until the next";
    frame_stats::reset();
}

}  // namespace
