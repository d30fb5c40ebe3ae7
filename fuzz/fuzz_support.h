// Shared by the fuzz targets: quiet logging, and the input as a string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <spdlog/spdlog.h>

namespace fuzzing {

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Logging would dominate the run time and bury the sanitizer reports.
inline void quietLogs() { spdlog::set_level(spdlog::level::off); }

// A broken invariant is a finding like a crash.
inline void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace fuzzing
