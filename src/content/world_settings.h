// The world and population settings of "config.json": which generator builds the world, the
// cave generator's parameters and the creature counts, read and checked before anything is allocated.
#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace init {

enum class WorldGenerator { CAVERN_FLOOR, CAVES };

// The cave generator's parameters under "world_data"/"cave"; the defaults make a good 128x128 cave.
struct CaveSettings {
    int floorPercent = 58;
    int iterationsPerCell = 6;  // random-cell steps, scaled by the world's size
    int neighbourThreshold = 4;
    int emptyNeighbourThreshold = 3;
    int fullNeighbourThreshold = 3;
    int minCaveSize = 16;
    int maxCavePercent = 60;  // a cave above this share of the world is dropped
    int corridorMinLength = 2;
    int corridorMaxLength = 7;
    int corridorMaxTurns = 10;
    int corridorSpacing = 1;
    int corridorAttempts = 100000;
};

struct WorldSettings {
    WorldGenerator generator = WorldGenerator::CAVERN_FLOOR;
    int width = 0;
    int height = 0;
    CaveSettings cave;
    int fighters = 2;
    int bystanders = 1;
    int bears = 0;

    [[nodiscard]] int creatures() const { return fighters + bystanders + bears; }
};

// Measured on the running game: the tile entities and their components.
constexpr std::uint64_t bytesPerTile = 500;
// The fixed starting spots of the first fighters and bystander reach this far.
constexpr int minimumWorldWidth = 23;
constexpr int minimumWorldHeight = 30;

// MemAvailable from /proc/meminfo; nothing when it cannot be read.
std::optional<std::uint64_t> availableMemoryBytes();

// Reads the settings and checks each value; throws naming config.json and the key.
WorldSettings readWorldSettings(const nlohmann::json& config);

// Reads and checks the settings of a "config.json" document; the world must also hold the starting
// spots and the creatures, and `availableBytes` bounds its tiles. Throws naming config.json and the key.
WorldSettings worldSettings(const nlohmann::json& config, std::optional<std::uint64_t> availableBytes);

}  // namespace init
