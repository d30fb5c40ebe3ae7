#include "sim/fixed_step.h"

#include <algorithm>

namespace sim {

int speedMultiplier = 1;

int FixedStep::advance(double frameSeconds, int speed) {
    accumulated_ += std::max(0.0, frameSeconds) * speed;
    // A frame of exactly 1/60 s in float is a hair short or long of the double step;
    // the tolerance keeps a steady 60 frames per second at one step a frame.
    constexpr double step = 1.0 / stepsPerSecond;
    constexpr double tolerance = 1e-4;
    int steps = static_cast<int>((accumulated_ + tolerance) / step);
    const int cap = maxStepsPerFrame_ * std::max(1, speed);
    if (steps > cap) {
        steps = cap;
        accumulated_ = 0;
        return steps;
    }
    accumulated_ -= steps * step;
    return steps;
}

}  // namespace sim
