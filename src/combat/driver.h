// The combat driver: each frame every living combatant's vitals advance, and idle
// attackers are sent (an event::SeekOutCombatEvent) to walk up to an opponent within range.
#pragma once

#include <kelvaro_ecs/ecs.hpp>

#include "world/world_state.h"  // game::isPaused

namespace game {

// The first other living attacker strictly closer than `range` tiles, or null.
entt::entity findCombatantinRange(entt::entity combatant, float range);

}  // namespace game

namespace combat {

// Seconds towards the next seek-out-combat assignment, shared by all combatants.
extern float combatUpdateTimer;

constexpr float opponentSearchRange = 10.0f;
// The range idle attackers search: opponentSearchRange on the open floor; the cave world's
// fighters start scattered, so there it spans the world.
extern float searchRange;
constexpr float secondsBetweenAssignments = 5.0f;

void updateCombatants(float delta);

}  // namespace combat
