// Entities print as their integer value in every log line and formatted text.
#pragma once

#include <cstdint>

#include <fmt/format.h>
#include <kelvaro_ecs/ecs.hpp>

template <>
struct fmt::formatter<entt::entity> : fmt::formatter<std::uint32_t> {
    auto format(entt::entity e, format_context& ctx) const {
        return fmt::formatter<std::uint32_t>::format(entt::to_integral(e), ctx);
    }
};
