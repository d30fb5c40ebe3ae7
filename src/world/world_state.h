// The world's process-wide state: the one registry and the tile grid.
#pragma once

#include <vector>

#include <kelvaro_ecs/ecs.hpp>
#include <fmt/format.h>

extern entt::registry registry;
extern std::vector<std::vector<entt::entity>> map;  // map[x][y]: column x, row y
extern int worldWidth;
extern int worldHeight;

// Entities print as their integer value.
template <>
struct fmt::formatter<entt::entity> : fmt::formatter<std::uint32_t> {
    auto format(entt::entity e, format_context& ctx) const {
        return fmt::formatter<std::uint32_t>::format(entt::to_integral(e), ctx);
    }
};

namespace game {

// The starting population and the camera-focus entity (null until the game is initialised).
extern entt::entity combatant1;
extern entt::entity combatant2;
extern entt::entity debugJanice;
extern entt::entity tweenedCameraLocationEntity;

// The simulation runs only while this is false; the game starts paused.
extern bool isPaused;

}  // namespace game
