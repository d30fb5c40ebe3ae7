/*
 * Holds the dispatcher that producers trigger events on and connects the logging listeners to it.
 * init has to run before the first event that should be logged.
 */
#include "services/events.h"

#include "services/event_listeners.h"

namespace event {

entt::dispatcher dispatcher;

// The order of subscription is the order in which listeners of one event type run.
void init() {
    // Each connection is bound to a global listener object rather than a copy, so that object must
    // exist whenever an event is triggered.
    dispatcher.sink<CombatEvent>().connect<&Listeners::debugCombatEvent>(listeners);
    dispatcher.sink<CollisionEvent>().connect<&Listeners::debugCollisionEvent>(listeners);
    dispatcher.sink<DropEvent>().connect<&DefaultEventListener::triggerDropEvent>(defaultListener);
    dispatcher.sink<CollisionEvent>().connect<&DefaultEventListener::triggerCollisionEvent>(defaultListener);
    dispatcher.sink<TouchEvent>().connect<&DefaultEventListener::triggerTouchEvent>(defaultListener);
    dispatcher.sink<GenericEnvironmentalDamageEvent>().connect<&DefaultEventListener::triggerGenericEnvironmentalDamageEvent>(
        defaultListener);
    dispatcher.sink<MoveEvent>().connect<&DefaultEventListener::triggerMoveEvent>(defaultListener);
}

}  // namespace event
