#include "sim/saved_world.h"

#include "combat/driver.h"
#include "combat/turn.h"
#include "combat/vitals.h"
#include "tasks/path_walking.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace sim {

SavedWorld::SavedWorld()
    : floorRegion_{std::make_shared<const std::vector<Vector2>>(game::largestFloorRegion())},
      registry_{registry.save()},
      map_{map},
      worldWidth_{worldWidth},
      worldHeight_{worldHeight},
      combatant1_{game::combatant1},
      combatant2_{game::combatant2},
      debugJanice_{game::debugJanice},
      cameraEntity_{game::tweenedCameraLocationEntity},
      isPaused_{game::isPaused},
      gameTime_{gameTime},
      elapsedSeconds_{timeSystem.currentElapsedSeconds},
      elapsedTicks_{timeSystem.currentElapsedTicks},
      totalElapsedSeconds_{timeSystem.totalElapsedSeconds},
      combatUpdateTimer_{combat::combatUpdateTimer},
      bloodLossTimer_{combat::bloodLossTimer},
      searchRange_{combat::searchRange},
      pathWalking_{task_system::pathWalking()} {}

void SavedWorld::restore() const {
    registry.restore(registry_);
    if (!util::sameGrid(map, map_)) map = map_;  // a copy of what is unchanged would only dirty its pages
    worldWidth = worldWidth_;
    worldHeight = worldHeight_;
    game::combatant1 = combatant1_;
    game::combatant2 = combatant2_;
    game::debugJanice = debugJanice_;
    game::tweenedCameraLocationEntity = cameraEntity_;
    game::isPaused = isPaused_;
    gameTime = gameTime_;
    timeSystem.currentElapsedSeconds = elapsedSeconds_;
    timeSystem.currentElapsedTicks = elapsedTicks_;
    timeSystem.totalElapsedSeconds = totalElapsedSeconds_;
    combat::combatUpdateTimer = combatUpdateTimer_;
    combat::bloodLossTimer = bloodLossTimer_;
    combat::searchRange = searchRange_;
    task_system::setPathWalking(pathWalking_);
    game::turnObserver = nullptr;
    game::offerFloorRegion(floorRegion_);
}

}  // namespace sim
