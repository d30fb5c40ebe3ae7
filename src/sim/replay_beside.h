// A second replay file of the same fight, recorded on other content, shown beside the one the
// game plays: the game has one world, so only the first is played; the second's narration is
// lined up with the played lines step by step, as far as the played fight has come.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "sim/narration_alignment.h"
#include "sim/replay.h"

namespace sim {

// Refuses two files that are not one fight (seed, fight index, world size), whose partings
// disagree, or whose parting comes after the step where their narrations part; the message
// names both files and the key.
void checkBelongTogether(const Replay& played, const std::string& playedPath, const Replay& other,
                         const std::string& otherPath);

class Beside {
public:
    // `played` is the file the game plays; the parting is either file's.
    Beside(const Replay& played, std::string playedPath, Replay other, std::string otherPath);

    // Lines up the played lines that came since the last call, as far as `step`; `over` when
    // the played fight has ended, which shows the rest of the other.
    void follow(const std::vector<ReplayLine>& played, int step, bool over, const std::array<std::string, 2>& fighters);

    [[nodiscard]] const NarrationAlignment& alignment() const { return alignment_; }
    [[nodiscard]] const std::optional<ReplayParting>& parting() const { return parting_; }
    [[nodiscard]] const std::string& playedPath() const { return playedPath_; }
    [[nodiscard]] const std::string& otherPath() const { return otherPath_; }
    // Each fight's outcome once the view has come to its end.
    [[nodiscard]] const std::optional<FightOutcome>& playedOutcome() const { return playedOutcome_; }
    [[nodiscard]] const std::optional<FightOutcome>& otherOutcome() const { return otherOutcome_; }

private:
    std::string playedPath_;
    std::string otherPath_;
    std::optional<ReplayParting> parting_;
    double otherTimeLimit_;
    int otherEnd_;  // the step the other fight ended in
    NarrationAlignment alignment_;
    std::size_t taken_ = 0;  // played lines lined up so far
    std::optional<FightOutcome> playedOutcome_;
    std::optional<FightOutcome> otherOutcome_;
};

}  // namespace sim
