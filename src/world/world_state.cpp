/*
 * Defines the shared world globals, starting with an empty map, null entity handles and the game
 * not paused.
 */
#include "world/world_state.h"

entt::registry registry;
std::vector<std::vector<entt::entity>> map;
int worldWidth = 0;
int worldHeight = 0;

namespace game {

entt::entity combatant1 = entt::null;
entt::entity combatant2 = entt::null;
entt::entity debugJanice = entt::null;
entt::entity tweenedCameraLocationEntity = entt::null;
bool isPaused = false;

}  // namespace game
