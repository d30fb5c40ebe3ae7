#include "combat/driver.h"

#include <spdlog/spdlog.h>

#include "combat/cave_opponents.h"
#include "combat/vitals.h"
#include "core/components.h"
#include "services/events.h"
#include "world/tile_map.h"
#include "world/world_state.h"

namespace game {

entt::entity findCombatantinRange(entt::entity combatant, float range) {
    const auto& here = registry.get<LocationComponent>(combatant);
    for (const auto other : registry.view<LocationComponent, CombatantComponent>()) {
        if (other == combatant) continue;
        const auto& candidate = registry.get<CombatantComponent>(other);
        if (!candidate.canAttack || candidate.isDead) continue;
        const auto& there = registry.get<LocationComponent>(other);
        if (util::getDistance(here.x, here.y, there.x, there.y) < range) return other;
    }
    return entt::null;
}

}  // namespace game

namespace combat {

float combatUpdateTimer = 0;
float searchRange = opponentSearchRange;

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
        const auto target =
            seekOpponentsByPath ? nearestOpponentByPath(entity) : game::findCombatantinRange(entity, searchRange);
        if (target == entt::null) {
            SPDLOG_DEBUG("No target found for combatant {}", entity);
            continue;
        }
        if (registry.get<EntityStateComponent>(entity).workerState != WorkerState::IDLE) continue;
        if (combatUpdateTimer < secondsBetweenAssignments) {
            assignmentsClosed = true;
            continue;
        }
        combatUpdateTimer = 0;
        event::dispatcher.trigger(event::SeekOutCombatEvent{entity, target});
    }
}

}  // namespace combat
