// Entity handles of the ECS layer: 32 bits, a 20-bit index and a 12-bit version
// that is bumped each time the index is recycled.
#pragma once

#include <cstdint>
#include <functional>

namespace entt {

enum class entity : std::uint32_t {};

inline constexpr std::uint32_t entity_index_mask = 0xFFFFFu;
inline constexpr std::uint32_t entity_version_mask = 0xFFFu;
inline constexpr std::uint32_t entity_version_shift = 20u;
// Versions skip all ones: storages mark their free slots with it.
inline constexpr std::uint32_t entity_tombstone_version = entity_version_mask;

constexpr std::uint32_t to_integral(entity e) noexcept { return static_cast<std::uint32_t>(e); }
constexpr std::uint32_t to_entity(entity e) noexcept { return to_integral(e) & entity_index_mask; }
constexpr std::uint32_t to_version(entity e) noexcept { return to_integral(e) >> entity_version_shift; }
constexpr entity make_entity(std::uint32_t index, std::uint32_t version) noexcept {
    return entity{(index & entity_index_mask) | ((version & entity_version_mask) << entity_version_shift)};
}
constexpr std::uint32_t next_version(std::uint32_t version) noexcept {
    const auto next = (version + 1) & entity_version_mask;
    return next == entity_tombstone_version ? 0u : next;
}

// The null handle: compares equal to any entity whose index is all ones.
struct null_t {
    constexpr operator entity() const noexcept { return entity{0xFFFFFFFFu}; }
    constexpr bool operator==(null_t) const noexcept { return true; }
    constexpr bool operator==(entity e) const noexcept { return to_entity(e) == entity_index_mask; }
};

inline constexpr null_t null{};

constexpr bool operator==(entity e, null_t n) noexcept { return n == e; }
constexpr bool operator!=(entity e, null_t n) noexcept { return !(n == e); }
constexpr bool operator!=(null_t n, entity e) noexcept { return !(n == e); }

}  // namespace entt
