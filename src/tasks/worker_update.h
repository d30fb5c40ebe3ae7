// The per-frame worker state machine: idle workers pick up tasks, moving workers
// walk a tile per move tick, arrived workers do their task, fighters take turns.
#pragma once

#include <kelvaro_ecs/ecs.hpp>

#include "core/components.h"
#include "core/step_sums.h"

namespace task_system {

// dt in seconds; runs only while the game is not paused.
void update(float dt);

// Adds to `steps` the timers update(dt) advances in a step that only lets time pass (idle, move
// and action ticks), each with the length at which its step acts. False when the next step may do
// more whatever the timers: a worker is dead or working, or has a task waiting.
[[nodiscard]] bool collectQuietSteps(float dt, sums::Steps& steps);

// Whether telling this non-attacker that it cannot attack (event::CannotAttackEvent, which the
// combat driver does each step) would change nothing: standDown alone listens, and has already
// reset its queue.
[[nodiscard]] bool standingDownChangesNothing(entt::entity worker);

}  // namespace task_system
