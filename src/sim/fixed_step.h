// The fixed simulation step: frame time goes into an accumulator and comes out as whole
// steps of 1/60 s, so a seed gives the same fight at any frame rate and speed.
#pragma once

namespace sim {

constexpr int stepsPerSecond = 60;
constexpr float stepSeconds = 1.0f / stepsPerSecond;

// The speed keys' multipliers of the frame time fed to the accumulator.
constexpr int speedChoices[] = {1, 2, 4, 8};

class FixedStep {
public:
    // At most `maxStepsPerFrame` steps per frame at speed 1 (scaled by the speed), so a
    // stalled frame does not make the next one longer still; the surplus is dropped.
    explicit FixedStep(int maxStepsPerFrame = 4) : maxStepsPerFrame_{maxStepsPerFrame} {}

    // How many steps this frame owes the simulation.
    int advance(double frameSeconds, int speed = 1);

private:
    int maxStepsPerFrame_;
    double accumulated_ = 0;
};

// The multiplier the running game feeds its accumulator with (one of speedChoices).
extern int speedMultiplier;

}  // namespace sim
