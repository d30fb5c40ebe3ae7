// The world's process-wide state: the one registry and the tile grid.
#pragma once

#include <vector>

#include <entt/entt.hpp>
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
