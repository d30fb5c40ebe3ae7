#include "arena/fight/traced_fight.h"

#include "core/components.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace arena {
namespace {

std::string nameOf(entt::entity fighter) {
    const auto* info = registry.try_get<InfoComponent>(fighter);
    return info ? info->name.str() : std::string();
}

}  // namespace

TracedFight runTracedFight(const RunConfiguration& run, int index) {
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
    return traced;
}

}  // namespace arena
