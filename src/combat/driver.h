// The combat driver: each frame every living combatant's vitals advance, and idle
// attackers are sent (an event::SeekOutCombatEvent) to walk up to an opponent within range.
#pragma once

#include <boost/container/small_vector.hpp>

#include <kelvaro_ecs/ecs.hpp>

#include "core/components.h"
#include "core/step_sums.h"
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

// Adds to `steps` what updateCombatants(delta) advances in a step that only lets time pass: the
// durations of held states, the blood the bleeding lose (each combatant's parts a group that
// bleeds out past the rules' maxBloodLoss), the splatter timer (due at its interval while anyone bleeds)
// and the assignment timer (due while an idle attacker with a target waits for it). Non-attackers
// are told each step that they cannot attack (event::CannotAttackEvent): they are added to
// `standingDown`, for the caller to judge whether that changes anything. False when a step would
// add an entry to a map.
[[nodiscard]] bool collectQuietSteps(float delta, sums::Steps& steps,
                                     boost::container::small_vector<entt::entity, 4>& standingDown);

}  // namespace combat
