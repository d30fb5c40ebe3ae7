// Playing a replay file again: builds its fight in the prepared world, compares each
// narration line with the file's as it comes, and logs the status when it changes and
// when the fight ends. The game's frame loop and the golden tests drive it the same way.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "sim/replay.h"
#include "sim/replay_beside.h"
#include "sim/replay_check.h"

namespace sim {

class ReplaySession {
public:
    // `content` is the identity of the content this process loaded; the replay's hash matches
    // it when it names it, as written now or by a build of before.
    ReplaySession(Replay replay, const ContentIdentity& content);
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
    // The two fighters' names, the first fighter's first.
    [[nodiscard]] std::array<std::string, 2> fighters() const;
    // Once the fight is over: whether it ended as the recording did ("Outcome changed: ...").
    [[nodiscard]] const std::string& outcomeLine() const { return outcomeLine_; }

    void onNarration(const event::NarrationEvent& line);

    // Lines up another file's narration of this fight beside the played one (`kelvaro --beside`).
    void setBeside(std::unique_ptr<Beside> beside) { beside_ = std::move(beside); }
    [[nodiscard]] const Beside* beside() const { return beside_.get(); }
    // The lined-up narrations the next-difference key walks: the other file's beside the played
    // one, else the recording's.
    [[nodiscard]] const NarrationAlignment& walked() const;
    // The next difference already lined up becomes the selected one; when none has come yet, the
    // fight is to run on (`seeking`) until one comes, and that one is selected.
    void jumpToNextDifference();
    [[nodiscard]] bool seeking() const { return seeking_; }
    [[nodiscard]] std::optional<std::size_t> selectedDifference() const { return selected_; }
    // The last jump found none: every line after the selected one is alike to the fight's end.
    [[nodiscard]] bool noMoreDifferences() const { return noMore_; }

private:
    void logStatus() const;
    void logEnd();
    void select(std::size_t row);
    void seekOn();

    Replay replay_;
    bool contentMatches_;
    ReplayCheck check_;
    int steps_ = 0;
    std::string outcomeLine_;
    std::unique_ptr<Beside> beside_;
    std::optional<std::size_t> selected_;
    bool seeking_ = false;
    bool noMore_ = false;
};

// The replay the running game plays, if any (set by `kelvaro --replay FILE`).
std::unique_ptr<ReplaySession>& activeReplay();

}  // namespace sim
