#include "content/world_settings.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "content/json_numbers.h"

namespace init {
namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& keys, const std::string& what) {
    throw std::runtime_error("config.json: " + keys + ": " + what);
}

std::string keyPath(const std::string& section, const std::string& key) {
    return "\"" + section + "\"/\"" + key + "\"";
}

// An optional whole number within [low, high]; the default when the key is absent.
int wholeIn(const json& section, const std::string& keys, const char* key, int fallback, long long low, long long high) {
    if (!section.contains(key)) return fallback;
    const json& value = section.at(key);
    if (!value.is_number()) fail(keys, value.dump() + " is not a whole number");
    long long number = 0;
    try {
        number = wholeNumber<long long>(value);
    } catch (const std::exception& e) {
        fail(keys, e.what());
    }
    if (number < low || number > high) {
        fail(keys, high == std::numeric_limits<int>::max() ? fmt::format("{} is below {}", value.dump(), low)
                                                           : fmt::format("{} is outside {} to {}", value.dump(), low, high));
    }
    return static_cast<int>(number);
}

const json& optionalSection(const json& parent, const std::string& keys, const char* key) {
    static const json empty = json::object();
    if (!parent.contains(key)) return empty;
    const json& section = parent.at(key);
    if (!section.is_object()) fail(keys, "must be an object");
    return section;
}

CaveSettings caveSettings(const json& world) {
    const json& cave = optionalSection(world, keyPath("world_data", "cave"), "cave");
    CaveSettings s;
    constexpr int most = std::numeric_limits<int>::max();
    const auto read = [&cave](const char* key, int fallback, long long low, long long high) {
        return wholeIn(cave, "\"world_data\"/\"cave\"/\"" + std::string{key} + "\"", key, fallback, low, high);
    };
    s.floorPercent = read("floor_percent", s.floorPercent, 0, 100);
    s.iterationsPerCell = read("iterations_per_cell", s.iterationsPerCell, 0, 1000);
    s.neighbourThreshold = read("neighbour_threshold", s.neighbourThreshold, 0, 8);
    s.emptyNeighbourThreshold = read("empty_neighbour_threshold", s.emptyNeighbourThreshold, 0, 4);
    s.fullNeighbourThreshold = read("full_neighbour_threshold", s.fullNeighbourThreshold, 0, 4);
    s.minCaveSize = read("min_cave_size", s.minCaveSize, 0, most);
    s.maxCavePercent = read("max_cave_percent", s.maxCavePercent, 1, 100);
    s.corridorMinLength = read("corridor_min_length", s.corridorMinLength, 1, most);
    s.corridorMaxLength = read("corridor_max_length", s.corridorMaxLength, 1, most);
    s.corridorMaxTurns = read("corridor_max_turns", s.corridorMaxTurns, 0, most);
    s.corridorSpacing = read("corridor_spacing", s.corridorSpacing, 0, 8);
    s.corridorAttempts = read("corridor_attempts", s.corridorAttempts, 1, most);
    if (s.corridorMaxLength <= s.corridorMinLength) {
        fail("\"world_data\"/\"cave\"/\"corridor_max_length\"",
             fmt::format("{} must be above corridor_min_length {}", s.corridorMaxLength, s.corridorMinLength));
    }
    return s;
}

void checkSize(const WorldSettings& s, std::optional<std::uint64_t> availableBytes) {
    const bool fixedSpots = s.generator == WorldGenerator::CAVERN_FLOOR;
    if (fixedSpots && s.width < minimumWorldWidth) {
        fail(keyPath("world_data", "width"),
             fmt::format("{} is below {}, the starting creatures' columns", s.width, minimumWorldWidth));
    }
    if (fixedSpots && s.height < minimumWorldHeight) {
        fail(keyPath("world_data", "height"),
             fmt::format("{} is below {}, the starting creatures' rows", s.height, minimumWorldHeight));
    }
    const auto tiles = static_cast<std::uint64_t>(s.width) * static_cast<std::uint64_t>(s.height);
    if (static_cast<std::uint64_t>(s.creatures()) > tiles) {
        fail(keyPath("population", "fighters"),
             fmt::format("{} creatures do not fit a world of {} tiles", s.creatures(), tiles));
    }
    if (!availableBytes) return;
    const std::uint64_t estimate = tiles * bytesPerTile;
    if (estimate > *availableBytes) {
        constexpr std::uint64_t mebibyte = 1024 * 1024;
        fail(keyPath("world_data", "width") + " x \"height\"",
             fmt::format("a {} x {} world needs about {} MiB ({} bytes a tile), more than the {} MiB of memory "
                         "available",
                         s.width, s.height, estimate / mebibyte, bytesPerTile, *availableBytes / mebibyte));
    }
}

}  // namespace

std::optional<std::uint64_t> availableMemoryBytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string name;
        std::uint64_t kibibytes = 0;
        if (fields >> name >> kibibytes && name == "MemAvailable:") return kibibytes * 1024;
    }
    return std::nullopt;
}

WorldSettings readWorldSettings(const json& config) {
    if (!config.contains("world_data") || !config.at("world_data").is_object()) {
        fail("\"world_data\"", "missing or not an object");
    }
    const json& world = config.at("world_data");
    WorldSettings s;
    constexpr int most = std::numeric_limits<int>::max();
    for (const char* key : {"width", "height"}) {
        if (!world.contains(key)) fail(keyPath("world_data", key), "missing");
    }
    s.width = wholeIn(world, keyPath("world_data", "width"), "width", 0, 1, most);
    s.height = wholeIn(world, keyPath("world_data", "height"), "height", 0, 1, most);
    if (world.contains("generator")) {
        const json& generator = world.at("generator");
        if (generator == "cavern_floor") {
            s.generator = WorldGenerator::CAVERN_FLOOR;
        } else if (generator == "caves") {
            s.generator = WorldGenerator::CAVES;
        } else {
            fail(keyPath("world_data", "generator"), generator.dump() + " is neither \"cavern_floor\" nor \"caves\"");
        }
    }
    s.cave = caveSettings(world);

    const json& population = optionalSection(config, "\"population\"", "population");
    s.fighters = wholeIn(population, keyPath("population", "fighters"), "fighters", s.fighters, 1, most);
    s.bystanders = wholeIn(population, keyPath("population", "bystanders"), "bystanders", s.bystanders, 0, most);
    s.bears = wholeIn(population, keyPath("population", "bears"), "bears", s.bears, 0, most);
    if (static_cast<long long>(s.fighters) + s.bystanders + s.bears > most) {
        fail(keyPath("population", "fighters"), "the counts add up past what the game can count");
    }
    return s;
}

WorldSettings worldSettings(const json& config, std::optional<std::uint64_t> availableBytes) {
    const auto s = readWorldSettings(config);
    checkSize(s, availableBytes);
    return s;
}

}  // namespace init
