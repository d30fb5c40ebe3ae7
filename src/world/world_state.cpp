#include "world/world_state.h"

#include <cstring>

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

namespace util {

bool sameGrid(const std::vector<std::vector<entt::entity>>& a, const std::vector<std::vector<entt::entity>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t x = 0; x < a.size(); ++x) {
        if (a[x].size() != b[x].size()) return false;
        if (!a[x].empty() && std::memcmp(a[x].data(), b[x].data(), a[x].size() * sizeof(entt::entity)) != 0) return false;
    }
    return true;
}

}  // namespace util
