// Random numbers from a key (SplitMix64's finaliser): the same under any compiler and standard
// library, and any number of them in any order. Internal to the search and the global indices.
#pragma once

#include <cstdint>

namespace sensitivity::detail {

constexpr std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Uniform in (0, 1).
constexpr double unit(std::uint64_t key) { return (static_cast<double>(splitMix(key) >> 11) + 0.5) * 0x1.0p-53; }

}  // namespace sensitivity::detail
