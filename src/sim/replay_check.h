// Checking a replayed fight against its recording as it plays: where it first parted, every
// line that differs, lined up step by step, and the status the game shows and logs.
#pragma once

#include <string>
#include <vector>

#include "sim/narration_alignment.h"
#include "sim/replay.h"

namespace sim {

class ReplayCheck {
public:
    explicit ReplayCheck(std::vector<ReplayLine> expected, bool contentMatches = true);

    // Takes one played line; it is compared once its step is over.
    void see(const ReplayLine& line);
    // Every line up to `step` has been played; true when the status changed with it.
    bool endStep(int step);
    // The fight ended; a recorded line it did not play is a divergence. True when the status changed.
    bool finish();

    [[nodiscard]] bool diverged() const { return alignment_.partingRow().has_value(); }
    [[nodiscard]] bool finished() const { return finished_; }
    // "Replay: matching" or "Replay: diverged at line 57 (12.50 s)"; once the fight is over, with
    // every line it played: ", fight over after 99 lines", and "(the recording has 87)" when that differs.
    [[nodiscard]] std::string status() const;
    // Expected and played line at the divergence, empty when matching.
    [[nodiscard]] std::string expectedLine() const;
    [[nodiscard]] std::string playedLine() const;
    // "... and 14 more lines differ"; empty unless more than one line differs.
    [[nodiscard]] std::string moreDiffering() const;

    // The played lines (left) and the recorded ones (right), lined up as far as the fight has come.
    [[nodiscard]] const NarrationAlignment& alignment() const { return alignment_; }
    [[nodiscard]] const std::vector<ReplayLine>& playedLines() const { return alignment_.left(); }
    [[nodiscard]] const std::vector<ReplayLine>& expectedLines() const { return alignment_.right(); }

private:
    NarrationAlignment alignment_;
    bool contentMatches_;
    bool finished_ = false;
};

}  // namespace sim
