/*
 * Ties a recorded fight to the running simulation through the event dispatcher: step() advances
 * the world, narration events reach onNarration(), and the check compares each line under the
 * current step count. applyWorldSize() comes before world generation, startFight() after it, then
 * step() until finished().
 */
#include "sim/replay_session.h"

#include <spdlog/spdlog.h>

#include "content/content.h"
#include "services/events.h"
#include "sim/fixed_step.h"
#include "sim/simulation.h"
#include "world/world_state.h"

namespace sim {

// check_ is built from replay_ and contentMatches_, so both must stay declared before it; the
// argument has been moved from by then.
ReplaySession::ReplaySession(Replay replay, const std::string& contentHash)
    : replay_{std::move(replay)},
      contentMatches_{contentHash == replay_.contentHash},
      check_{replay_.lines, contentMatches_} {
    if (!contentMatches_) {
        SPDLOG_WARN("Replay: the content differs from the recording's (hash {} here, {} in the file); "
                    "the fight will likely diverge",
                    contentHash, replay_.contentHash);
    }
    event::dispatcher.sink<event::NarrationEvent>().connect<&ReplaySession::onNarration>(*this);
}

ReplaySession::~ReplaySession() {
    // The dispatcher holds a pointer to this object, so the connection must not outlive it.
    event::dispatcher.sink<event::NarrationEvent>().disconnect<&ReplaySession::onNarration>(*this);
}

void ReplaySession::applyWorldSize() const {
    auto& worldData = configJSON.at("world_data");
    worldData["width"] = replay_.worldWidth;
    worldData["height"] = replay_.worldHeight;
    worldWidth = replay_.worldWidth;
    worldHeight = replay_.worldHeight;
}

void ReplaySession::startFight() {
    sim::startFight(replay_.runSeed, replay_.fightIndex, replay_.skillA, replay_.skillB);
    steps_ = 0;
    logStatus();
}

void ReplaySession::step() {
    if (finished()) return;
    // Counted before simulating, so narration from the fight's first step is compared as step 1,
    // not 0.
    ++steps_;
    sim::step(stepSeconds);
    if (fightOver(steps_, replay_.timeLimitSeconds) && check_.finish()) logStatus();
}

void ReplaySession::onNarration(const event::NarrationEvent& line) {
    if (check_.see({steps_, plainText(line.taggedText)})) logStatus();
}

void ReplaySession::logStatus() const {
    SPDLOG_INFO("{}", check_.status());
    if (check_.diverged()) {
        SPDLOG_INFO("Replay: expected \"{}\"", check_.expectedLine());
        SPDLOG_INFO("Replay: played   \"{}\"", check_.playedLine());
    }
}

std::unique_ptr<ReplaySession>& activeReplay() {
    static std::unique_ptr<ReplaySession> session;
    return session;
}

}  // namespace sim
