/*
 * Connects the event bus to the task system: once init() has subscribed the handlers, a state
 * change event resets the target entity's queue, sets its new state and, for a fight, records the
 * initiator as an opponent.
 */
#include "tasks/combat_start_listener.h"

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "core/components.h"
#include "tasks/combat_assignment.h"
#include "tasks/task_queue.h"
#include "tasks/worker_steps.h"
#include "world/world_state.h"

namespace task_system {

// The dispatcher keeps a pointer to this instance, so it has to live as long as the subscription
// does.
TaskSystemListener taskSystemListenerObject;

void TaskSystemListener::triggerState(const event::TriggerStateChangeEvent& event) {
    SPDLOG_DEBUG("TaskSystemListener: Entity {} has triggered a state change event. New state: {}. Clearing all current "
                 "tasks for this entity.",
                 event.targetEntity, magic_enum::enum_name(event.state));
    resetTaskQueue(event.targetEntity);
    // Written after the reset, because resetTaskQueue leaves the state at IDLE.
    registry.get<EntityStateComponent>(event.targetEntity).workerState = event.state;
    if (event.state != WorkerState::FIGHTING) return;
    addTarget(registry.get<CombatantComponent>(event.targetEntity).listOfTargets, event.initiatorEntity);
    SPDLOG_DEBUG("Entity {}, iniatiator of combat, has been added to the list of targets for entity {}",
                 event.initiatorEntity, event.targetEntity);
}

void init() {
    event::dispatcher.sink<event::TriggerStateChangeEvent>()
        .connect<&TaskSystemListener::triggerState>(taskSystemListenerObject);
    event::dispatcher.sink<event::SeekOutCombatEvent>().connect<&assignSeekOutCombat>();
    event::dispatcher.sink<event::CannotAttackEvent>().connect<&standDown>();
}

}  // namespace task_system
