#include "content/world_settings.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "content/json_numbers.h"

namespace init {
namespace {

using nlohmann::json;
using Faults = std::vector<SettingFault>;

// Held as long long so that bounds are compared before a value is narrowed to int.
constexpr long long most = std::numeric_limits<int>::max();

// A whole-number setting of one section, its range and where it is kept.
template <typename Record>
struct WholeSetting {
    const char* key;
    // A pointer to member lets the same loop fill any int field of the record.
    int Record::*member;
    long long low;
    long long high;
};

// Row order decides the order of the faults and of caveKeys. A new row is enough to have its key
// read, range-checked and listed as known.
const WholeSetting<CaveSettings> caveTable[] = {
    {"floor_percent", &CaveSettings::floorPercent, 0, 100},
    {"iterations_per_cell", &CaveSettings::iterationsPerCell, 0, 1000},
    {"neighbour_threshold", &CaveSettings::neighbourThreshold, 0, 8},
    {"empty_neighbour_threshold", &CaveSettings::emptyNeighbourThreshold, 0, 4},
    {"full_neighbour_threshold", &CaveSettings::fullNeighbourThreshold, 0, 4},
    {"min_cave_size", &CaveSettings::minCaveSize, 0, most},
    {"max_cave_percent", &CaveSettings::maxCavePercent, 1, 100},
    {"corridor_min_length", &CaveSettings::corridorMinLength, 1, most},
    {"corridor_max_length", &CaveSettings::corridorMaxLength, 1, most},
    {"corridor_max_turns", &CaveSettings::corridorMaxTurns, 0, most},
    {"corridor_spacing", &CaveSettings::corridorSpacing, 0, 8},
    {"corridor_attempts", &CaveSettings::corridorAttempts, 1, most},
};

// At least one fighter is required; the other two counts may be zero.
const WholeSetting<WorldSettings> populationTable[] = {
    {"fighters", &WorldSettings::fighters, 1, most},
    {"bystanders", &WorldSettings::bystanders, 0, most},
    {"bears", &WorldSettings::bears, 0, most},
};

// The array's length is deduced from the argument, so the key list follows the table when rows are
// added or removed.
template <typename Record, std::size_t n>
std::vector<std::string> keysOf(const WholeSetting<Record> (&table)[n]) {
    std::vector<std::string> keys;
    for (const auto& setting : table) keys.emplace_back(setting.key);
    return keys;
}

// A range open above (up to the largest int) is named by the bound that was crossed.
std::string rangeFault(const json& value, long long number, long long low, long long high) {
    // 101 for a range of 0 to 100 reads "101 is outside 0 to 100"; -1 where only the lower bound
    // matters reads "-1 is below 0".
    if (high != most) return fmt::format("{} is outside {} to {}", value.dump(), low, high);
    return number < low ? fmt::format("{} is below {}", value.dump(), low) : fmt::format("{} is above {}", value.dump(), high);
}

// An optional whole number within [low, high]; the fallback when the key is absent or faulty.
int wholeIn(const json& section, const std::string& pointer, const char* key, int fallback, long long low,
            long long high, Faults& faults) {
    if (!section.contains(key)) return fallback;
    const json& value = section.at(key);
    // A key set to null is present, so it is a fault and not a request for the default.
    if (!value.is_number()) {
        faults.push_back({pointer, value.dump() + " is not a whole number"});
        return fallback;
    }
    long long number = 0;
    try {
        number = wholeNumber<long long>(value);
    } catch (const std::exception& e) {
        faults.push_back({pointer, e.what()});
        return fallback;
    }
    if (number < low || number > high) {
        faults.push_back({pointer, rangeFault(value, number, low, high)});
        return fallback;
    }
    // The cast loses nothing: every range passed in lies between 0 and the largest int.
    return static_cast<int>(number);
}

template <typename Record, std::size_t n>
void readTable(const json& section, const std::string& pointer, const WholeSetting<Record> (&table)[n], Record& record,
               Faults& faults) {
    for (const auto& setting : table) {
        // The member's current value is handed in as the fallback, so the defaults written in the
        // struct survive absent and refused keys.
        record.*setting.member = wholeIn(section, pointer + "/" + setting.key, setting.key, record.*setting.member,
                                         setting.low, setting.high, faults);
    }
}

const json& optionalSection(const json& parent, const std::string& pointer, const char* key, Faults& faults) {
    // Static because a reference to it is returned. An absent section reads as an object without
    // keys, which leaves all its settings at their defaults.
    static const json empty = json::object();
    if (!parent.contains(key)) return empty;
    const json& section = parent.at(key);
    if (section.is_object()) return section;
    faults.push_back({pointer, "must be an object"});
    return empty;
}

CaveSettings caveSettings(const json& world, Faults& faults) {
    const json& cave = optionalSection(world, "/world_data/cave", "cave", faults);
    CaveSettings s;
    readTable(cave, "/world_data/cave", caveTable, s, faults);
    // Compares the values as they stand, defaults included: a corridor_max_length of 2 given alone
    // fails against the default minimum of 2.
    if (s.corridorMaxLength <= s.corridorMinLength) {
        faults.push_back({"/world_data/cave/corridor_max_length",
                          fmt::format("{} must be above corridor_min_length {}", s.corridorMaxLength, s.corridorMinLength)});
    }
    return s;
}

void readGenerator(const json& world, WorldSettings& s, Faults& faults) {
    if (!world.contains("generator")) return;
    const json& generator = world.at("generator");
    // A value that is not a string equals neither name, so it ends in the fault below; an absent
    // key keeps CAVERN_FLOOR.
    if (generator == "cavern_floor") {
        s.generator = WorldGenerator::CAVERN_FLOOR;
    } else if (generator == "caves") {
        s.generator = WorldGenerator::CAVES;
    } else {
        faults.push_back({"/world_data/generator", generator.dump() + " is neither \"cavern_floor\" nor \"caves\""});
    }
}

WorldSettings readSettings(const json& config, Faults& faults) {
    WorldSettings s;
    // Returns at once, so faults in the population section are not listed until this one is
    // mended.
    if (!config.contains("world_data") || !config.at("world_data").is_object()) {
        faults.push_back({"/world_data", "missing or not an object"});
        return s;
    }
    const json& world = config.at("world_data");
    for (const char* key : {"width", "height"}) {
        // wholeIn takes an absent key for an optional one, so the two required keys are reported
        // here.
        if (!world.contains(key)) faults.push_back({fmt::format("/world_data/{}", key), "missing"});
    }
    // The fallback 0 lies outside the allowed range, so a size of 0 always comes with a fault.
    s.width = wholeIn(world, "/world_data/width", "width", 0, 1, most, faults);
    s.height = wholeIn(world, "/world_data/height", "height", 0, 1, most, faults);
    readGenerator(world, s, faults);
    s.cave = caveSettings(world, faults);

    const json& population = optionalSection(config, "/population", "population", faults);
    readTable(population, "/population", populationTable, s, faults);
    // The first operand is widened so the whole sum is done in long long. Keeping it within int is
    // what lets creatures() add the three counts as ints.
    if (static_cast<long long>(s.fighters) + s.bystanders + s.bears > most) {
        faults.push_back({"/population", "the counts add up past what the game can count"});
    }
    return s;
}

void checkSize(const WorldSettings& s, std::optional<std::uint64_t> availableBytes, Faults& faults) {
    const bool fixedSpots = s.generator == WorldGenerator::CAVERN_FLOOR;
    if (fixedSpots && s.width < minimumWorldWidth) {
        faults.push_back({"/world_data/width",
                          fmt::format("{} is below {}, the starting creatures' columns", s.width, minimumWorldWidth)});
    }
    if (fixedSpots && s.height < minimumWorldHeight) {
        faults.push_back({"/world_data/height",
                          fmt::format("{} is below {}, the starting creatures' rows", s.height, minimumWorldHeight)});
    }
    const auto tiles = static_cast<std::uint64_t>(s.width) * static_cast<std::uint64_t>(s.height);
    if (static_cast<std::uint64_t>(s.creatures()) > tiles) {
        faults.push_back({"/population", fmt::format("{} creatures do not fit a world of {} tiles", s.creatures(), tiles)});
    }
    if (!availableBytes) return;
    const std::uint64_t perTile = bytesPerTile(s.generator);
    const std::uint64_t estimate = tiles * perTile;
    if (estimate > *availableBytes) {
        constexpr std::uint64_t mebibyte = 1024 * 1024;
        faults.push_back({"/world_data",
                          fmt::format("a {} x {} world needs about {} MiB ({} bytes a tile), more than the {} MiB of "
                                      "memory available",
                                      s.width, s.height, estimate / mebibyte, perTile, *availableBytes / mebibyte)});
    }
}

// Settings under which the cave generator keeps no cave whatever the seed. A cell starts as floor
// when a roll of 1 to 100 is below floor_percent, and the automaton only grows floor next to floor;
// a cave is kept when it is larger than min_cave_size and no larger than largestCaveCells.
void checkCaveCanForm(const WorldSettings& s, Faults& faults) {
    if (s.generator != WorldGenerator::CAVES) return;
    const auto& cave = s.cave;
    // With a fill threshold of 0 every rock cell turns to floor: one cave of the whole world.
    const bool wholeWorldKept = cave.fullNeighbourThreshold == 0 && cave.maxCavePercent == 100;
    // No roll is below 1, while a roll of 1 is below 2, so 2 is the lowest percentage that can
    // start any floor. The exception needs a 100 percent limit too, or the single cave would be
    // dropped as too large.
    if (cave.floorPercent <= 1 && !wholeWorldKept) {
        faults.push_back({"/world_data/cave/floor_percent",
                          fmt::format("{} leaves no floor: a cell starts as floor when a roll of 1 to 100 is below "
                                      "floor_percent, so no cave forms",
                                      cave.floorPercent)});
    }
    const long long largest = largestCaveCells(cave, s.width, s.height);
    // Equality fails too, since a kept cave must be larger than the minimum: in a 10 x 10 world at
    // 60 percent the largest is 60 cells, so a minimum of 59 passes and 60 does not.
    if (cave.minCaveSize >= largest) {
        faults.push_back({"/world_data/cave/min_cave_size",
                          fmt::format("{} leaves no cave: a kept cave is larger than min_cave_size and at most "
                                      "max_cave_percent {}% of the {} x {} world ({} cells)",
                                      cave.minCaveSize, cave.maxCavePercent, s.width, s.height, largest)});
    }
}

}  // namespace

// Written by hand, so a key newly read from this section must be added here as well. The three
// lists are filled during static initialisation, so initialisers in other source files must not
// rely on them.
const std::vector<std::string> worldDataKeys = {"width", "height", "generator", "cave"};
const std::vector<std::string> caveKeys = keysOf(caveTable);
const std::vector<std::string> populationKeys = keysOf(populationTable);

// The base class is built first, so the message has copied the texts before the fault is moved
// into the member.
SettingError::SettingError(SettingFault fault)
    : std::runtime_error("config.json: " + fault.pointer + ": " + fault.fault), fault_{std::move(fault)} {}

// Each line gets a fresh stream, so one that does not hold a name and a number is simply passed
// over. The figure is in units of 1024 bytes, hence the multiplication.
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

long long largestCaveCells(const CaveSettings& cave, int width, int height) {
    const long long cells = static_cast<long long>(width) * height;
    // 128 x 128 at 60 percent is 16384 * 60 / 100, rounded down to 9830. A 1 x 1 world would give
    // 0, which is raised to 1.
    return std::max<long long>(1, cells * cave.maxCavePercent / 100);
}

// Checks values only; whether the world fits memory or its creatures is left to
// worldSettingFaults.
WorldSettings readWorldSettings(const json& config) {
    Faults faults;
    const auto s = readSettings(config, faults);
    if (!faults.empty()) throw SettingError(faults.front());
    return s;
}

std::vector<SettingFault> worldSettingFaults(const json& config, std::optional<std::uint64_t> availableBytes) {
    Faults faults;
    const auto s = readSettings(config, faults);
    // Sizes and counts that were refused stand at their defaults: checking the world against them would mislead.
    if (!faults.empty()) return faults;
    checkSize(s, availableBytes, faults);
    checkCaveCanForm(s, faults);
    return faults;
}

WorldSettings worldSettings(const json& config, std::optional<std::uint64_t> availableBytes) {
    const auto faults = worldSettingFaults(config, availableBytes);
    if (!faults.empty()) throw SettingError(faults.front());
    // Repeats the pass that has just come out without faults, so this call returns the settings.
    return readWorldSettings(config);
}

}  // namespace init
