// The event bus: plain event records and the one synchronous dispatcher. A producer's
// trigger returns only after every listener of that event type has run.
#pragma once

#include <map>

#include <kelvaro_ecs/ecs.hpp>

#include "combat/vocabulary.h"
#include "world/components/creature.h"

namespace event {

struct CombatEvent {
    entt::entity attacker = entt::null;
    entt::entity defender = entt::null;
    game::ActionEvent action = game::ActionEvent::NONE;
};

struct CollisionEvent {
    entt::entity entity1 = entt::null;
    entt::entity entity2 = entt::null;
};

struct DropEvent {
    entt::entity parent = entt::null;
    entt::entity objectDropped = entt::null;
};

struct TriggerStateChangeEvent {
    entt::entity initiatorEntity = entt::null;
    entt::entity targetEntity = entt::null;
    WorkerState state = WorkerState::IDLE;
};

struct TouchEvent {
    entt::entity entity1 = entt::null;
    entt::entity entity2 = entt::null;
    game::BodyPart sourceBodyPart = game::BodyPart::NONE;
    game::BodyPart targetBodyPart = game::BodyPart::NONE;
};

struct GenericEnvironmentalDamageEvent {
    entt::entity entity = entt::null;
    std::map<game::BodyPart, game::WoundType> bodyPartWoundMap;
};

struct MoveEvent {
    entt::entity entity = entt::null;
    float x = 0;  // tile column
    float y = 0;  // tile row
};

extern entt::dispatcher dispatcher;

// Subscribes the diagnostic and default listeners; calling it again keeps one connection each.
void init();

// A creature has just died; triggered where its death is recorded.
struct CreatureDiedEvent {
    entt::entity creature = entt::null;
};

}  // namespace event
