// Event records: what producers publish on the event bus, plain values only.
#pragma once

#include <map>
#include <string>

#include <kelvaro_ecs/ecs.hpp>

#include "core/components/creature.h"
#include "core/vocabulary.h"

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

// The combat driver sends an idle attacker to walk up to `target`.
struct SeekOutCombatEvent {
    entt::entity attacker = entt::null;
    entt::entity target = entt::null;
};

// A combatant that cannot attack this frame; whoever gives it tasks takes them back.
struct CannotAttackEvent {
    entt::entity combatant = entt::null;
};

// A creature has just died; triggered where its death is recorded.
struct CreatureDiedEvent {
    entt::entity creature = entt::null;
};

// A finished line of narration in tagged text; `scroll` asks a log view to follow it.
struct NarrationEvent {
    std::string taggedText;
    bool scroll = false;
};

// A glide of an entity's drawn position to (x, y) in world units over `milliseconds`.
struct GlideEvent {
    entt::entity entity = entt::null;
    double x = 0;
    double y = 0;
    int milliseconds = 0;
};

}  // namespace event
