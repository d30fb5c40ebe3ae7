// Playing a replay file again: builds its fight in the prepared world, compares each
// narration line with the file's as it comes, and logs the status when it changes and
// when the fight ends. The game's frame loop and the golden tests drive it the same way.
#pragma once

#include <memory>
#include <string>

#include "sim/replay.h"

namespace sim {

class ReplaySession {
public:
    // `contentHash` is that of the content this process loaded.
    ReplaySession(Replay replay, const std::string& contentHash);
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    [[nodiscard]] const Replay& replay() const { return replay_; }
    [[nodiscard]] bool contentMatches() const { return contentMatches_; }

    // The world size the recording ran in, written into the configuration before world generation.
    void applyWorldSize() const;
    // The fighters with the recording's seeds and skills, unpaused.
    void startFight();
    // One fixed step of the simulation, then the end-of-fight check.
    void step();

    [[nodiscard]] const ReplayCheck& check() const { return check_; }
    [[nodiscard]] bool finished() const { return check_.finished(); }
    [[nodiscard]] int steps() const { return steps_; }

    void onNarration(const event::NarrationEvent& line);

private:
    void logStatus() const;

    Replay replay_;
    bool contentMatches_;
    ReplayCheck check_;
    int steps_ = 0;
};

// The replay the running game plays, if any (set by `kelvaro --replay FILE`).
std::unique_ptr<ReplaySession>& activeReplay();

}  // namespace sim
