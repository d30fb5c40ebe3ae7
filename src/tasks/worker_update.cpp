/*
 * Advances each worker that has HPComponent and AssignedTaskComponent by one step of its state
 * machine, and works out how many such steps would move nothing but timers. update() resets the
 * queue of dead workers and dispatches the others by state; an idle worker with a task starts
 * moving, and arrival turns moving into working. QuietSteps walks the same view with the same
 * timer rules and keeps pointers into the components, so that advance() can write the timers back.
 * A change to a state's handling in update() therefore has to be mirrored in QuietSteps.
 */
#include "tasks/worker_update.h"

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
bool isDead(entt::entity worker) {
    // Either flag is enough, and a worker without CombatantComponent can only be dead by the
    // first.
    if (registry.get<EntityStateComponent>(worker).isDead) return true;
    const auto* combatant = registry.try_get<CombatantComponent>(worker);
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

QuietSteps::QuietSteps(float dt, int most) {
    for (const auto worker : registry.view<HPComponent, AssignedTaskComponent>()) {
        // Each early return leaves count_ at zero, since the next update would do more than add to
        // a timer.
        if (isDead(worker)) return;
        auto& state = registry.get<EntityStateComponent>(worker);
        switch (state.workerState) {
            case WorkerState::IDLE:
                if (taskWaiting(currentTask(worker))) return;
                timers_.push_back({&state.idleActivityTimer, dt, Due::IDLE_TICK, &state, nullptr});
                break;
            case WorkerState::MOVING_TO_LOCATION:
                timers_.push_back({&state.moveTimer, dt, Due::MOVE_TICK, &state, nullptr});
                break;
            case WorkerState::WORKING:
                return;
            case WorkerState::FIGHTING: {
                auto& fighter = registry.get<CombatantComponent>(worker);
                timers_.push_back({&fighter.actionTicksStored, actionTicksEarned(fighter, dt), Due::TURN, &state, &fighter});
                break;
            }
        }
    }
    countSteps(most);
}

// Adds one step to value, which callers pass as a copy so that the component's timer stays
// untouched.
bool QuietSteps::due(const Timer& timer, float& value) const {
    switch (timer.due) {
        case Due::IDLE_TICK:
            return idleTickDue(value, timer.amount, timer.state->idleActivityTickLength);
        case Due::MOVE_TICK:
            return moveTickDue(value, timer.amount, timer.state->moveTickLength);
        case Due::TURN:
            return turnDue(value, timer.amount, *timer.fighter);
    }
    return true;
}

// Each timer's steps before it is due, counted on a copy with its own rule, no further than the
// fewest found so far; the timers likeliest to run out first go first, so each count stays short.
void QuietSteps::countSteps(int most) {
    // Estimated steps left, used for ordering alone; a timer that does not grow counts as having
    // none left.
    const auto left = [](const Timer& timer) {
        const float length = timer.due == Due::IDLE_TICK   ? timer.state->idleActivityTickLength
                             : timer.due == Due::MOVE_TICK ? timer.state->moveTickLength
                                                           : timer.fighter->ACTION_TICKS_CONSUMED_FOR_TURN;
        return timer.amount > 0 ? (static_cast<double>(length) - *timer.value) / timer.amount : 0.0;
    };
    std::sort(timers_.begin(), timers_.end(), [&](const Timer& a, const Timer& b) { return left(a) < left(b); });
    count_ = most;
    for (const auto& timer : timers_) {
        if (count_ == 0) return;
        // A timer only grows: one not due at the last of count_ steps was due at none before it.
        // The first is counted step by step: it bounds the others.
        float last = *timer.value;
        if (&timer != &timers_.front() && timer.amount >= 0) {
            // Adds count_ - 1 amounts one by one, and due() adds the last; a multiplication could
            // round differently from the real steps.
            for (int i = 1; i < count_; ++i) last += timer.amount;
            if (!due(timer, last)) continue;
        }
        float value = *timer.value;
        // With value 0.25, amount 0.25 and a move tick of 1, two steps pass and the third is due,
        // so steps ends at 2.
        int steps = 0;
        while (steps < count_ && !due(timer, value)) ++steps;
        count_ = steps;
    }
}

void QuietSteps::advance(int steps) const {
    // A step of every timer at a time, so the processor overlaps their additions.
    boost::container::small_vector<float, 8> values(timers_.size());
    // Works on copies and writes back once at the end; no due check is made here, so steps above
    // count() would skip a tick.
    for (std::size_t i = 0; i < timers_.size(); ++i) values[i] = *timers_[i].value;
    for (int step = 0; step < steps; ++step) {
        for (std::size_t i = 0; i < timers_.size(); ++i) values[i] += timers_[i].amount;
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) *timers_[i].value = values[i];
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
