// The steps of the worker update and the small look-ups they share.
#pragma once

#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/components.h"
#include "core/raylib_types.h"

namespace task_system {

AtomicTaskComponent& currentTask(entt::entity worker);
// Whether the worker stands on the target's tile (positions truncated to their cell).
bool standsOn(entt::entity worker, Vector2 target);
// Whether the target is a combatant still alive.
bool isLiveTarget(entt::entity target);
// Whether the worker has reached its task: on the target tile or, seeking combat, next to a
// live opponent (two fighters chasing each other would otherwise pass and never meet).
bool hasReachedTask(entt::entity worker, const AtomicTaskComponent& task);
void setState(entt::entity worker, WorkerState state);
// Lists a fighter's target once: a copy per chase or per combat start would grow the list
// for as long as a fight lasts.
void addTarget(std::vector<entt::entity>& targets, entt::entity target);

// The timers of a worker's step, each `amount` more and then whether the step acts. The quiet
// steps (worker_update.h) add the very same amounts and stop where !(timer < length), which holds
// wherever these do.
inline bool moveTickDue(float& moveTimer, float amount, float moveTickLength) {
    moveTimer += amount;
    return !(moveTimer < moveTickLength);
}
inline bool idleTickDue(float& idleTimer, float amount, float idleTickLength) {
    idleTimer += amount;
    return idleTimer >= idleTickLength;
}
// A fighter earns ACTION_TICKS_PER_SECOND action ticks a second; a turn is due once it has stored enough.
inline float actionTicksEarned(const CombatantComponent& fighter, float dt) { return dt * fighter.ACTION_TICKS_PER_SECOND; }
inline bool turnDue(float& actionTicksStored, float earned, const CombatantComponent& fighter) {
    actionTicksStored += earned;
    return !(actionTicksStored < fighter.ACTION_TICKS_CONSUMED_FOR_TURN);
}

// An arrived worker carries out its current task.
void doWork(entt::entity worker);
// A fighting worker earns action ticks and spends a turn's worth on its nearest target.
void updateFighting(entt::entity worker, float dt);

}  // namespace task_system
