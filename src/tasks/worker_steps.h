// The steps of the worker update and the small look-ups they share.
#pragma once

#include <entt/entt.hpp>
#include <raylib.h>

#include "world/components.h"

namespace task_system {

AtomicTaskComponent& currentTask(entt::entity worker);
// Whether the worker stands on the target's tile (positions truncated to their cell).
bool standsOn(entt::entity worker, Vector2 target);
void setState(entt::entity worker, WorkerState state);

// An arrived worker carries out its current task.
void doWork(entt::entity worker);
// A fighting worker earns action ticks and spends a turn's worth on its nearest target.
void updateFighting(entt::entity worker, float dt);

}  // namespace task_system
