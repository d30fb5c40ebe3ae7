#include "world/world_state.h"

entt::registry registry;
std::vector<std::vector<entt::entity>> map;
int worldWidth = 0;
int worldHeight = 0;
