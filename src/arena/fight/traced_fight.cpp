#include "arena/fight/traced_fight.h"

#include "core/components.h"
#include "sim/simulation.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace arena {
namespace {

std::string nameOf(entt::entity fighter) {
    const auto* info = registry.try_get<InfoComponent>(fighter);
    return info ? info->name.str() : std::string();
}

bool isDead(entt::entity fighter) { return registry.get<CombatantComponent>(fighter).isDead; }

// Steps on after the fight until the winner dies or the time limit passes; nothing is drawn
// into the trace, which ended with the fight.
std::optional<int> winnerDeath(entt::entity winner, int frames, int limit) {
    while (frames < limit && !isDead(winner)) {
        frames += sim::advanceQuietSteps(sim::stepSeconds, limit - frames);
        if (frames == limit) break;
        sim::step(sim::stepSeconds);
        ++frames;
    }
    if (!isDead(winner)) return std::nullopt;
    return frames;
}

}  // namespace

TracedFight runTracedFight(const RunConfiguration& run, int index, WinnerFate fate) {
    TracedFight traced;
    sim::NarrationCapture narration;
    trace::Recorder recorder;
    {
        const trace::Recording on(recorder);
        traced.record = runFight(run, index, &narration);
    }
    traced.narration = narration.lines();
    traced.draws = recorder.take();
    traced.fighterA = nameOf(game::combatant1);
    traced.fighterB = nameOf(game::combatant2);
    traced.limitSteps = timeLimitFrames(run.timeLimitSeconds);
    if (fate == WinnerFate::FOLLOWED && traced.record.outcome != Outcome::DRAW) {
        const auto winner = traced.record.outcome == Outcome::SIDE_A_WINS ? game::combatant1 : game::combatant2;
        traced.winnerDiedAt = winnerDeath(winner, traced.record.frames, traced.limitSteps);
    }
    return traced;
}

}  // namespace arena
