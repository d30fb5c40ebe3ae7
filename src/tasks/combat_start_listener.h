// The task system's listener for combat start: the attacked creature drops its
// tasks and fights back against the initiator.
#pragma once

#include "services/events.h"

namespace task_system {

class TaskSystemListener {
public:
    void triggerState(const event::TriggerStateChangeEvent& event);
};

extern TaskSystemListener taskSystemListenerObject;

// Subscribes the listener and the combat assignments to the event bus.
void init();

}  // namespace task_system
