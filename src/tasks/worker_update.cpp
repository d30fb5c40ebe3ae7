#include "tasks/worker_update.h"

#include <utility>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "core/components.h"
#include "services/events.h"
#include "tasks/combat_assignment.h"
#include "tasks/path_walking.h"
#include "tasks/task_queue.h"
#include "tasks/worker_steps.h"
#include "world/world_state.h"

namespace task_system {
namespace {

// A worker whose body has died stops wherever it is.
// Read through the const registry: a look that writes nothing marks nothing for the saved
// world to put back.
bool isDead(entt::entity worker) {
    const auto& world = std::as_const(registry);
    if (world.get<EntityStateComponent>(worker).isDead) return true;
    const auto* combatant = world.try_get<CombatantComponent>(worker);
    return combatant != nullptr && combatant->isDead;
}

bool taskWaiting(const AtomicTaskComponent& task) { return !task.isCompleted && task.taskID != TaskID::NONE; }

void updateIdle(entt::entity worker, float dt) {
    const auto& task = currentTask(worker);
    auto& state = registry.get<EntityStateComponent>(worker);
    if (taskWaiting(task)) {
        state.workerState = WorkerState::MOVING_TO_LOCATION;
        SPDLOG_DEBUG("Entity {} has been assigned a new task {}. Setting state to MOVING_TO_LOCATION", worker,
                     magic_enum::enum_name(task.taskID));
        return;
    }
    if (idleTickDue(state.idleActivityTimer, dt, state.idleActivityTickLength)) state.idleActivityTimer = 0;
}

int stepTowards(float from, float to) {
    // From 2 towards 5 gives 3, and from 2 towards 2 stays at 2.
    const int cell = static_cast<int>(from);
    if (from < to) return cell + 1;
    if (from > to) return cell - 1;
    return cell;
}

// One tile per move tick: straight (diagonal when both coordinates differ) on the open floor,
// along a searched path in the cave world.
void updateMoving(entt::entity worker, float dt) {
    auto& state = registry.get<EntityStateComponent>(worker);
    if (!moveTickDue(state.moveTimer, dt, state.moveTickLength)) return;
    // Setting zero drops the overshoot, so a long frame still yields one tile at most.
    state.moveTimer = 0;
    const auto& task = currentTask(worker);
    const auto target = task.targetLocation;
    // Arrival is tested before stepping, so a worker that steps onto its tile turns to WORKING on
    // a later move tick.
    if (hasReachedTask(worker, task)) {
        state.workerState = WorkerState::WORKING;
        SPDLOG_DEBUG("Entity {} has arrived at location {}, {}. Setting state to WORKING", worker, target.x, target.y);
        return;
    }
    if (pathWalking()) {
        // A failed step along the path resets the whole task queue, not just the current task.
        if (!stepAlongPath(worker)) resetTaskQueue(worker);
        return;
    }
    const auto& location = registry.get<LocationComponent>(worker);
    const int newX = stepTowards(location.x, target.x);
    const int newY = stepTowards(location.y, target.y);
    // patch signals the registry's update listeners, which writing through a reference from get
    // would not.
    registry.patch<LocationComponent>(worker, [&](LocationComponent& lc) {
        lc.x = static_cast<float>(newX);
        lc.y = static_cast<float>(newY);
    });
}

}  // namespace

void update(float dt) {
    for (const auto worker : registry.view<HPComponent, AssignedTaskComponent>()) {
        if (isDead(worker)) {
            resetTaskQueue(worker);
            continue;
        }
        switch (registry.get<EntityStateComponent>(worker).workerState) {
            case WorkerState::IDLE:
                updateIdle(worker, dt);
                break;
            case WorkerState::MOVING_TO_LOCATION:
                updateMoving(worker, dt);
                break;
            case WorkerState::WORKING:
                doWork(worker);
                break;
            case WorkerState::FIGHTING:
                updateFighting(worker, dt);
                break;
        }
    }
}

bool collectQuietSteps(float dt, sums::Steps& steps) {
    for (const auto worker : registry.view<HPComponent, AssignedTaskComponent>()) {
        if (isDead(worker)) return false;
        auto& state = registry.get<EntityStateComponent>(worker);
        switch (state.workerState) {
            case WorkerState::IDLE:
                if (taskWaiting(currentTask(worker))) return false;
                steps.add(state.idleActivityTimer, dt, state.idleActivityTickLength);
                break;
            case WorkerState::MOVING_TO_LOCATION:
                steps.add(state.moveTimer, dt, state.moveTickLength);
                break;
            case WorkerState::WORKING:
                return false;
            case WorkerState::FIGHTING: {
                auto& fighter = registry.get<CombatantComponent>(worker);
                steps.add(fighter.actionTicksStored, actionTicksEarned(fighter, dt), fighter.ACTION_TICKS_CONSUMED_FOR_TURN);
                break;
            }
        }
    }
    return true;
}

bool standingDownChangesNothing(entt::entity worker) {
    // With another listener the event could have effects this check cannot see, so the answer is
    // false.
    if (!event::dispatcher.sink<event::CannotAttackEvent>().only<&standDown>()) return false;
    const auto* queue = registry.try_get<AssignedTaskComponent>(worker);
    const auto* state = registry.try_get<EntityStateComponent>(worker);
    return queue != nullptr && state != nullptr && isResetQueue(*queue) && state->workerState == WorkerState::IDLE;
}

}  // namespace task_system
