/*
 * Gathers frames into a tally until at least one second has built up, then turns it into rates and
 * starts afresh; readers get the finished rates, which hold still in between.
 */
#include "ui/frame_stats.h"

#include <algorithm>

namespace frame_stats {
namespace {

struct Counting {
    double seconds = 0;
    double slowest = 0;
    int frames = 0;
    int steps = 0;
};

Counting counting;
Rates finished;

}  // namespace

void record(double seconds, int steps) {
    counting.seconds += seconds;
    counting.slowest = std::max(counting.slowest, seconds);
    ++counting.frames;
    counting.steps += steps;
    if (counting.seconds < 1.0) return;
    finished.frameMilliseconds = 1000.0 * counting.seconds / counting.frames;
    finished.slowestMilliseconds = 1000.0 * counting.slowest;
    // Divided by the time really gathered, then rounded: 60 frames in 1.02 s give 59.
    finished.framesPerSecond = static_cast<int>(counting.frames / counting.seconds + 0.5);
    finished.stepsPerSecond = static_cast<int>(counting.steps / counting.seconds + 0.5);
    counting = {};
}

Rates lastSecond() { return finished; }

void reset() {
    counting = {};
    finished = {};
}

}  // namespace frame_stats
