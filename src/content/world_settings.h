// The world and population settings of "config.json": which generator builds the world, the
// cave generator's parameters and the creature counts, read and checked before anything is allocated.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// The peak resident memory a tile adds, measured (1000 x 1000 against 100 x 100): its entities and
// components, and again in the copy of the world that the game and the arena keep for the next fight.
constexpr std::uint64_t bytesPerTile(WorldGenerator generator) {
    return generator == WorldGenerator::CAVES ? 410 : 360;
}
// The fixed starting spots of the first fighters and bystander reach this far.
constexpr int minimumWorldWidth = 23;
constexpr int minimumWorldHeight = 30;

// The keys each section may hold, so a misspelt one is reported rather than ignored.
extern const std::vector<std::string> worldDataKeys;
extern const std::vector<std::string> caveKeys;
extern const std::vector<std::string> populationKeys;

// One bad setting: the JSON pointer of its key in "config.json" and what is wrong with it.
struct SettingFault {
    std::string pointer;
    std::string fault;
};

// Thrown for the first bad setting; what() reads "config.json: POINTER: FAULT".
class SettingError : public std::runtime_error {
public:
    explicit SettingError(SettingFault fault);
    [[nodiscard]] const SettingFault& fault() const { return fault_; }

private:
    SettingFault fault_;
};

// MemAvailable from /proc/meminfo; nothing when it cannot be read.
std::optional<std::uint64_t> availableMemoryBytes();

// Reads the settings and checks each value; throws SettingError.
WorldSettings readWorldSettings(const nlohmann::json& config);

// Every fault of the settings, in the order of the keys: each value, then whether the world holds the
// starting spots and the creatures, fits `availableBytes`, and lets the cave generator keep a cave.
std::vector<SettingFault> worldSettingFaults(const nlohmann::json& config, std::optional<std::uint64_t> availableBytes);

// The settings once worldSettingFaults finds none; throws SettingError for the first fault.
WorldSettings worldSettings(const nlohmann::json& config, std::optional<std::uint64_t> availableBytes);

// The largest cave the generator keeps, as worldgen::caveGrid sets it: `maxCavePercent` of the
// world's cells, at least one.
long long largestCaveCells(const CaveSettings& cave, int width, int height);

}  // namespace init
