#include "sim/replay_session.h"

#include <spdlog/spdlog.h>

#include "content/content.h"
#include "core/components.h"
#include "services/events.h"
#include "services/random.h"
#include "sim/fixed_step.h"
#include "sim/simulation.h"
#include "world/world_state.h"

namespace sim {

ReplaySession::ReplaySession(Replay replay, const ContentIdentity& content)
    : replay_{std::move(replay)},
      contentMatches_{content.names(replay_.contentHash)},
      check_{replay_.lines, contentMatches_} {
    if (!contentMatches_) {
        SPDLOG_WARN("Replay: the content differs from the recording's (hash {} here, {} in the file); "
                    "the fight will likely diverge",
                    content.hash, replay_.contentHash);
    }
    if (replay_.drawAlgorithm != rng::drawAlgorithm) {
        SPDLOG_WARN("Replay: the recording's draws are {}, this build's {}; the fight will likely diverge",
                    replay_.drawAlgorithm, rng::drawAlgorithm);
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
    ++steps_;
    sim::step(stepSeconds);
    const bool changed = check_.endStep(steps_);
    if (fightOver(steps_, replay_.timeLimitSeconds) && check_.finish()) {
        logEnd();
    } else if (changed) {
        logStatus();
    }
    if (beside_) beside_->follow(check_.playedLines(), steps_, finished(), fighters());
    if (seeking_) seekOn();
}

const NarrationAlignment& ReplaySession::walked() const { return beside_ ? beside_->alignment() : check_.alignment(); }

void ReplaySession::select(std::size_t row) {
    selected_ = row;
    seeking_ = false;
    const auto& alignment = walked();
    const auto& at = alignment.rows()[row];
    const auto text = [](const std::vector<ReplayLine>& lines, std::optional<std::size_t> index) {
        return index ? "\"" + lines[*index].text + "\"" : std::string("(none)");
    };
    SPDLOG_INFO("Replay: difference {} at {}: {} | {}", alignment.differenceNumber(row), stepTime(at.step),
                text(alignment.left(), at.left), text(alignment.right(), at.right));
}

void ReplaySession::jumpToNextDifference() {
    noMore_ = false;
    if (const auto next = walked().nextDifference(selected_)) return select(*next);
    seeking_ = true;
    seekOn();
}

void ReplaySession::seekOn() {
    if (const auto next = walked().nextDifference(selected_)) return select(*next);
    if (!walked().closed()) return;
    seeking_ = false;
    noMore_ = true;
    SPDLOG_INFO("Replay: no more differences to the end of the fight");
}

void ReplaySession::onNarration(const event::NarrationEvent& line) { check_.see({steps_, plainText(line.taggedText)}); }

std::array<std::string, 2> ReplaySession::fighters() const {
    const auto name = [](entt::entity e) {
        const auto* info = registry.valid(e) ? registry.try_get<InfoComponent>(e) : nullptr;
        return info ? info->name.str() : std::string{};
    };
    return {name(game::combatant1), name(game::combatant2)};
}

void ReplaySession::logEnd() {
    logStatus();
    if (const auto more = check_.moreDiffering(); !more.empty()) SPDLOG_INFO("Replay: {}", more);
    const auto names = fighters();
    const auto recorded = outcomeOf(check_.expectedLines(), names, timeLimitSteps(replay_.timeLimitSeconds));
    outcomeLine_ = compareOutcomes(recorded, outcomeOf(check_.playedLines(), names, steps_));
    SPDLOG_INFO("Replay: {}", outcomeLine_);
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
