#include "arena/fight/run_bounds.h"

#include <fmt/format.h>

#include "sim/fight_limits.h"

namespace arena::bounds {

Fault atLeastOne(long long value) {
    if (value < 1) return fmt::format("must be at least 1, got {}", value);
    return std::nullopt;
}

Fault skill(double value, const std::string& given) {
    if (!(value >= 0 && value <= sim::maximumSkill)) {
        return fmt::format("must be 0 to {}, got {}", sim::maximumSkill, given);
    }
    return std::nullopt;
}

Fault timeLimit(double value, const std::string& given) {
    if (!(value >= sim::minimumTimeLimitSeconds && value <= sim::maximumTimeLimitSeconds)) {
        return fmt::format("must be one step (1/{} s) to {} seconds, got {}", sim::stepsPerSecond,
                           sim::maximumTimeLimitSeconds, given);
    }
    return std::nullopt;
}

Fault world(long long width, long long height, const std::string& given) {
    if (width < sim::minimumWorldWidth || height < sim::minimumWorldHeight) {
        return fmt::format("must be at least {}x{} to hold the starting population, got {}", sim::minimumWorldWidth,
                           sim::minimumWorldHeight, given);
    }
    if (width > sim::maximumWorldSide || height > sim::maximumWorldSide || width * height > sim::maximumWorldTiles) {
        return fmt::format("must be at most {} tiles a side and {} tiles in all, got {}", sim::maximumWorldSide,
                           sim::maximumWorldTiles, given);
    }
    return std::nullopt;
}

Fault shard(long long index, long long count, const std::string& given) {
    if (count < 1 || index < 1 || index > count) return fmt::format("K/N needs 1 <= K <= N, got {}", given);
    return std::nullopt;
}

Fault path(const std::string& value) {
    if (value.empty()) return "expects a path";
    return std::nullopt;
}

Fault stepsPerSecond(long long value) {
    if (value != sim::stepsPerSecond) {
        return fmt::format("{}, but this build steps {} times a simulated second", value, sim::stepsPerSecond);
    }
    return std::nullopt;
}

}  // namespace arena::bounds
