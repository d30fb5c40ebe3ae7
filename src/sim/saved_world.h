// The prepared world kept aside so a batch of runs can put it back before each one instead
// of building it again: the registry and the globals a run of the simulation changes.
#pragma once

#include <memory>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/raylib_types.h"
#include "services/time_system.h"

namespace sim {

class SavedWorld {
public:
    // Copies the world as it is now.
    SavedWorld();

    // The world as it was copied: entities with the same handles and components at the same
    // places (so systems visit them in the same order), the clocks, timers and the starting
    // population's handles. The random generator is the caller's to seed. The tiles being the
    // saved ones, their largest floor region is offered to the next game::init().
    void restore() const;

private:
    // Found before the copy is taken, so looking at every tile leaves no position to put back.
    std::shared_ptr<const std::vector<Vector2>> floorRegion_;
    entt::registry_contents registry_;
    std::vector<std::vector<entt::entity>> map_;
    int worldWidth_;
    int worldHeight_;
    entt::entity combatant1_;
    entt::entity combatant2_;
    entt::entity debugJanice_;
    entt::entity cameraEntity_;
    bool isPaused_;
    GameWorldTime gameTime_;
    float elapsedSeconds_;
    unsigned int elapsedTicks_;
    double totalElapsedSeconds_;
    float combatUpdateTimer_;
    float bloodLossTimer_;
    float searchRange_;
    bool pathWalking_;
};

}  // namespace sim
