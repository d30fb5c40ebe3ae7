// The frame rate as the render debug window shows it: frame time and frames and simulation
// steps per second, counted over the last whole second of real time.
#pragma once

namespace frame_stats {

struct Rates {
    double frameMilliseconds = 0;  // mean over the last second
    double slowestMilliseconds = 0;
    int framesPerSecond = 0;
    int stepsPerSecond = 0;
};

// One frame of `seconds` that ran `steps` fixed simulation steps.
void record(double seconds, int steps);
// The last whole second's figures; zeros before the first second has passed.
Rates lastSecond();
void reset();

}  // namespace frame_stats
