#include "arena/fight/fight.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "arena/fight/fight_observer.h"
#include "combat/driver.h"
#include "combat/turn.h"
#include "combat/vitals.h"
#include "content/content.h"
#include "content/overrides.h"
#include "core/components.h"
#include "core/step_sums.h"
#include "core/draw_trace.h"
#include "sim/fight_limits.h"
#include "sim/fixed_step.h"
#include "sim/replay.h"
#include "sim/simulation.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace arena {
namespace {

bool isDead(entt::entity fighter) { return registry.get<CombatantComponent>(fighter).isDead; }

double totalBloodLoss(entt::entity fighter) {
    double total = 0;
    for (const auto& [part, loss] : registry.get<CombatantComponent>(fighter).totalBloodLoss) total += loss;
    return total;
}

// Once the loser is dead nothing can wound the winner, and nothing but its open wounds changes
// whether it dies: its blood loss is stepped on alone, with the very additions of its vitals,
// until it bleeds out or the time limit. Frames after the loser's death, or 0 when it lives.
int framesUntilBledOut(entt::entity winner, int framesLeft) {
    const auto& combatant = std::as_const(registry).get<CombatantComponent>(winner);
    if (combatant.bloodLossRatePerSecond.empty() || framesLeft <= 0) return 0;
    auto lost = combatant.totalBloodLoss;
    for (const auto& [part, rate] : combatant.bloodLossRatePerSecond) lost[part];
    sums::Steps steps;
    steps.beginGroup();
    for (auto& [part, loss] : lost) {
        const auto rate = combatant.bloodLossRatePerSecond.find(part);
        if (rate == combatant.bloodLossRatePerSecond.end()) {
            steps.add(loss, 0, sums::Steps::never, 0);
        } else {
            steps.add(loss, game::bleedingPerStep(rate->second, sim::stepSeconds));
        }
    }
    steps.endGroup(game::combatRules.maxBloodLoss);
    const int quiet = steps.run(framesLeft);
    return quiet < framesLeft ? quiet + 1 : 0;
}

// Equal flags are a draw, whether both fighters died or both still stand at the time limit.
Outcome outcomeOf(bool deadA, bool deadB) {
    if (deadA == deadB) return Outcome::DRAW;
    return deadB ? Outcome::SIDE_A_WINS : Outcome::SIDE_B_WINS;
}

}  // namespace

WorldSize prepareSimulation(const std::string& assetsDirectory, WorldSize world) {
    return prepareSimulation(init::ContentSource(assetsDirectory, overrides::active()), world);
}

WorldSize prepareSimulation(const init::ContentSource& content, WorldSize world) {
    sim::initSimulation(content, 0);
    if (world.width > 0) {
        auto& worldData = configJSON.at("world_data");
        worldData["width"] = world.width;
        worldData["height"] = world.height;
    }
    sim::generateWorld();
    if (worldWidth < sim::minimumWorldWidth || worldHeight < sim::minimumWorldHeight) {
        throw std::runtime_error(fmt::format("{}/config.json: world_data of {}x{} cannot hold the starting population "
                                             "(at least {}x{})",
                                             content.assetsDirectory(), worldWidth, worldHeight, sim::minimumWorldWidth,
                                             sim::minimumWorldHeight));
    }
    return {worldWidth, worldHeight};
}

std::uint32_t fightSeed(std::uint32_t runSeed, int index) { return sim::fightSeed(runSeed, index); }

int timeLimitFrames(double seconds) { return sim::timeLimitSteps(seconds); }

FightRecord runFight(const RunConfiguration& run, int index, sim::NarrationCapture* narration) {
    const std::uint32_t seed = fightSeed(run.seed, index);
    sim::startFight(run.seed, index, run.skillA, run.skillB);

    FightObserver observer(game::combatant1, game::combatant2);
    game::turnObserver = [&observer](game::ActionEvent action, entt::entity, entt::entity,
                                     const game::ActionEventResult& result) { observer.onTurn(action, result); };
    const int limit = timeLimitFrames(run.timeLimitSeconds);
    int frames = 0;
    while (frames < limit && !isDead(game::combatant1) && !isDead(game::combatant2)) {
        // Steps that only let time pass change nothing the observer counts; the one after them acts.
        frames += sim::advanceQuietSteps(sim::stepSeconds, limit - frames);
        if (frames == limit) break;
        if (narration != nullptr) narration->setStep(frames + 1);
        if (auto* draws = trace::recorder()) draws->setStep(frames + 1);
        sim::step(sim::stepSeconds);
        observer.afterFrame();
        ++frames;
    }
    game::turnObserver = nullptr;

    FightRecord record = std::move(observer.record());  // the observer ends here: its maps need no copy
    const bool deadA = isDead(game::combatant1);
    const bool deadB = isDead(game::combatant2);
    record.index = index;
    record.seed = seed;
    record.frames = frames;
    record.outcome = outcomeOf(deadA, deadB);
    record.cause = deadA || deadB ? EndCause::BLOOD_LOSS : EndCause::TIME_LIMIT;
    record.bloodLossA = totalBloodLoss(game::combatant1);
    record.bloodLossB = totalBloodLoss(game::combatant2);
    if (deadA != deadB) record.winnerDeathFrames = framesUntilBledOut(deadA ? game::combatant2 : game::combatant1, limit - frames);
    return record;
}

}  // namespace arena
