// The listeners the event bus subscribes at start-up. They only write diagnostics;
// state-changing reactions live with the systems that own the state.
#pragma once

#include "services/events.h"

namespace event {

class Listeners {
public:
    void debugCombatEvent(const CombatEvent& e);
    void debugCollisionEvent(const CollisionEvent& e);
};

class DefaultEventListener {
public:
    void triggerDropEvent(const DropEvent& e);
    void triggerCollisionEvent(const CollisionEvent& e);
    void triggerTouchEvent(const TouchEvent& e);
    void triggerGenericEnvironmentalDamageEvent(const GenericEnvironmentalDamageEvent& e);
    void triggerMoveEvent(const MoveEvent& e);
};

extern Listeners listeners;
extern DefaultEventListener defaultListener;

}  // namespace event
