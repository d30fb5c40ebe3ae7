#include "combat/driver.h"

#include <algorithm>
#include <utility>

#include <spdlog/spdlog.h>

#include "combat/cave_opponents.h"
#include "combat/combatant_state.h"
#include "combat/vitals.h"
#include "core/components.h"
#include "services/events.h"
#include "world/tile_map.h"
#include "world/world_state.h"

namespace game {

entt::entity findCombatantinRange(entt::entity combatant, float range) {
    const auto& world = std::as_const(registry);  // a search writes nothing
    const auto& here = world.get<LocationComponent>(combatant);
    for (const auto other : registry.view<const LocationComponent, const CombatantComponent>()) {
        if (other == combatant) continue;
        const auto& candidate = world.get<CombatantComponent>(other);
        if (!candidate.canAttack || candidate.isDead) continue;
        const auto& there = world.get<LocationComponent>(other);
        if (util::getDistance(here.x, here.y, there.x, there.y) < range) return other;
    }
    return entt::null;
}

}  // namespace game

namespace combat {

float combatUpdateTimer = 0;
float searchRange = opponentSearchRange;

namespace {

// The world's opponent rule: by path in the cave, the first in range on the open floor.
entt::entity opponentFor(entt::entity entity) {
    return seekOpponentsByPath ? nearestOpponentByPath(entity) : game::findCombatantinRange(entity, searchRange);
}

// Whether opponentFor finds anyone; in the cave, without measuring the paths to them.
bool hasOpponent(entt::entity entity) {
    return seekOpponentsByPath ? hasOpponentByPath(entity) : game::findCombatantinRange(entity, searchRange) != entt::null;
}

}  // namespace

// Vitals run for every living combatant every frame. Once an idle attacker has to
// wait for the assignment timer, the rest of the frame assigns nothing.
void updateCombatants(float delta) {
    combat::bloodLossTimer += delta;
    bool assignmentsClosed = false;
    for (const auto entity : registry.view<CombatantComponent>()) {
        auto& combatant = registry.get<CombatantComponent>(entity);
        if (combatant.isDead) continue;
        game::updateCombatantVitals(entity, delta);
        if (combatant.isDead || assignmentsClosed) continue;
        if (!combatant.canAttack) {
            event::dispatcher.trigger(event::CannotAttackEvent{entity});
            continue;
        }
        combatUpdateTimer += delta;
        // Only an idle attacker is sent off: the search is for it alone.
        const auto* state = registry.try_get<EntityStateComponent>(entity);
        if (state != nullptr && state->workerState != WorkerState::IDLE) continue;
        if (!hasOpponent(entity)) {
            SPDLOG_DEBUG("No target found for combatant {}", entity);
            continue;
        }
        if (registry.get<EntityStateComponent>(entity).workerState != WorkerState::IDLE) continue;
        if (combatUpdateTimer < secondsBetweenAssignments) {
            assignmentsClosed = true;
            continue;
        }
        combatUpdateTimer = 0;
        // Which opponent is only worked out once it is sent off.
        event::dispatcher.trigger(event::SeekOutCombatEvent{entity, opponentFor(entity)});
    }
}

namespace {

// The values a combatant's vitals advance; false when a step would add an entry to a map.
bool noteVitals(CombatantComponent& combatant, float delta, sums::Steps& steps) {
    for (const auto& [state, active] : combatant.applicableStates) {
        if (!active) continue;
        const auto duration = combatant.stateDuration.find(state);
        if (duration == combatant.stateDuration.end()) return false;
        steps.add(duration->second, delta);
    }
    if (combatant.bloodLossRatePerSecond.empty()) return true;
    for (const auto& [part, rate] : combatant.bloodLossRatePerSecond) {
        if (!combatant.totalBloodLoss.contains(part)) return false;
    }
    // Every part's loss counts towards bleeding out, in the order the vitals add them up.
    steps.beginGroup();
    for (auto& [part, lost] : combatant.totalBloodLoss) {
        const auto rate = combatant.bloodLossRatePerSecond.find(part);
        if (rate == combatant.bloodLossRatePerSecond.end()) {
            steps.add(lost, 0, sums::Steps::never, 0);
        } else {
            steps.add(lost, game::bleedingPerStep(rate->second, delta));
        }
    }
    steps.endGroup(game::combatRules.maxBloodLoss);
    return true;
}

}  // namespace

// Walks the combatants as updateCombatants does, noting what a step would change.
bool collectQuietSteps(float delta, sums::Steps& steps, boost::container::small_vector<entt::entity, 4>& standingDown) {
    bool assignmentsClosed = false;
    bool anyoneBleeds = false;
    int assignmentTimerTurns = 0;  // how often a step adds delta to combatUpdateTimer
    bool assignmentWaits = false;  // an idle attacker with a target waits for that timer
    for (const auto entity : registry.view<CombatantComponent>()) {
        auto& combatant = registry.get<CombatantComponent>(entity);
        if (combatant.isDead) continue;
        if (!noteVitals(combatant, delta, steps)) return false;
        anyoneBleeds = anyoneBleeds || !combatant.bloodLossRatePerSecond.empty();
        if (assignmentsClosed) continue;
        if (!combatant.canAttack) {
            standingDown.push_back(entity);
            continue;
        }
        ++assignmentTimerTurns;
        // Only an idle attacker with a target goes further: it is sent off, or it waits.
        const auto* state = registry.try_get<EntityStateComponent>(entity);
        if (state == nullptr) return false;
        if (state->workerState != WorkerState::IDLE) continue;
        if (!hasOpponent(entity)) continue;
        assignmentWaits = true;
        assignmentsClosed = true;
    }
    steps.add(bloodLossTimer, delta, anyoneBleeds ? game::combatRules.bloodSplatterInterval : sums::Steps::never);
    steps.add(combatUpdateTimer, delta, assignmentWaits ? secondsBetweenAssignments : sums::Steps::never,
              assignmentTimerTurns);
    return true;
}

}  // namespace combat
