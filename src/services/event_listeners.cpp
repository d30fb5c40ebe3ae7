/*
 * Writes debug lines for the events it receives and changes no game state. The two global objects
 * are the instances that event::init connects to the dispatcher, so they have to outlive its use
 * of them.
 */
#include "services/event_listeners.h"

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "core/entity_format.h"

namespace event {

Listeners listeners;
DefaultEventListener defaultListener;

void Listeners::debugCombatEvent(const CombatEvent& e) {
    SPDLOG_DEBUG("Combat event triggered: attacker: {}, defender: {}, action: {}", e.attacker, e.defender,
                 magic_enum::enum_name(e.action));
}

// One collision gives two log lines, since init also connects
// DefaultEventListener::triggerCollisionEvent to the same event.
void Listeners::debugCollisionEvent(const CollisionEvent& e) {
    SPDLOG_DEBUG("Collision event triggered: entity1: {}, entity2: {}", e.entity1, e.entity2);
}

void DefaultEventListener::triggerDropEvent(const DropEvent& e) {
    SPDLOG_DEBUG("Drop event triggered: parent: {}, object dropped: {}", e.parent, e.objectDropped);
}

void DefaultEventListener::triggerCollisionEvent(const CollisionEvent& e) {
    SPDLOG_DEBUG("Collision event triggered: entity1: {}, entity2: {}", e.entity1, e.entity2);
}

void DefaultEventListener::triggerTouchEvent(const TouchEvent& e) {
    SPDLOG_DEBUG("Touch event triggered: entity1: {}, entity2: {}", e.entity1, e.entity2);
}

void DefaultEventListener::triggerGenericEnvironmentalDamageEvent(const GenericEnvironmentalDamageEvent& e) {
    SPDLOG_DEBUG("Generic environmental damage event triggered: entity: {}", e.entity);
    // The map is ordered by body part, so the wounds are logged in enum order; an empty map leaves
    // just the line above.
    for (const auto& [part, wound] : e.bodyPartWoundMap) {
        SPDLOG_DEBUG(":: Body part: {}, wound type: {}", magic_enum::enum_name(part), magic_enum::enum_name(wound));
    }
}

void DefaultEventListener::triggerMoveEvent(const MoveEvent& e) {
    SPDLOG_DEBUG("Move event triggered: entity: {}, location: {},{}", e.entity, e.x, e.y);
}

}  // namespace event
