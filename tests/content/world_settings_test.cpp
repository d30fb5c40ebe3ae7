#include <gtest/gtest.h>

#include "content/world_settings.h"

namespace {

using nlohmann::json;

// A null population leaves the key out altogether, which is what a row with {} in that place gets.
// An empty array is not null and is passed on, so it can be refused.
json config(const json& world, const json& population = json()) {
    json c = {{"world_data", world}};
    if (!population.is_null()) c["population"] = population;
    return c;
}

// 2^40 bytes. A 128 x 128 world at 500 bytes a tile takes about 8 MB, so a row with this much
// memory fails for its own reason.
constexpr std::uint64_t plentyOfMemory = 1ULL << 40;

TEST(WorldSettings, DefaultsKeepTodaysWorldAndCrowd) {
    const auto s = init::worldSettings(config({{"width", 128}, {"height", 128}}), plentyOfMemory);
    EXPECT_EQ(s.generator, init::WorldGenerator::CAVERN_FLOOR);
    EXPECT_EQ(s.width, 128);
    EXPECT_EQ(s.fighters, 2);
    EXPECT_EQ(s.bystanders, 1);
    EXPECT_EQ(s.bears, 0);
    // Compared with a default CaveSettings and not with a number, so changing that default does
    // not break the test.
    EXPECT_EQ(s.cave.floorPercent, init::CaveSettings{}.floorPercent);
}

TEST(WorldSettings, CavesAndCountsAreRead) {
    // The cave part sets one key, and the rest must keep their defaults, as corridorMaxLength
    // shows below.
    const auto s = init::worldSettings(
        config({{"width", 10}, {"height", 12}, {"generator", "caves"}, {"cave", {{"floor_percent", 50}}}},
               {{"fighters", 6}, {"bystanders", 0}, {"bears", 3}}),
        plentyOfMemory);
    EXPECT_EQ(s.generator, init::WorldGenerator::CAVES) << "a cave world has no fixed spots, so 10 x 12 is enough";
    EXPECT_EQ(s.cave.floorPercent, 50);
    EXPECT_EQ(s.cave.corridorMaxLength, init::CaveSettings{}.corridorMaxLength);
    EXPECT_EQ(s.fighters, 6);
    EXPECT_EQ(s.bystanders, 0);
    EXPECT_EQ(s.bears, 3);
    // 6 fighters, no bystanders and 3 bears.
    EXPECT_EQ(s.creatures(), 9);
}

// name becomes the last part of the test's name, memory is the number of bytes said to be
// available, and mustMention is a piece of text that the message has to contain.
struct BadSetting {
    const char* name;
    json world;
    json population;
    std::uint64_t memory;
    std::string mustMention;
};

// GoogleTest finds this by the argument's type and prints the row's name with it; otherwise it
// would show the bytes of the struct.
void PrintTo(const BadSetting& c, std::ostream* os) { *os << c.name; }

class BadWorldSettings : public ::testing::TestWithParam<BadSetting> {};

// A different exception type passes the catch and fails the test as well, so the type is part of
// what is checked.
TEST_P(BadWorldSettings, StopStartUpNamingConfigAndTheKey) {
    const auto& c = GetParam();
    try {
        init::worldSettings(config(c.world, c.population), c.memory);
        FAIL() << "should have thrown";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // rfind with position 0 can match nowhere but at the start, so this asks whether the
        // message begins with the file name.
        EXPECT_EQ(message.rfind("config.json: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.mustMention), std::string::npos) << message;
    }
}

// Above the 23 x 30 that the starting spots need, so a row that changes one key of it is refused
// for that key.
const json world128 = {{"width", 128}, {"height", 128}};

// base is a copy, so world128 stays as it is and calls can be nested to set several keys.
json with(json base, const std::string& key, const json& value) {
    base[key] = value;
    return base;
}

// The generator has to be set too: the default world accepts cave settings that would leave no
// floor.
json cave(const json& settings) { return with(with(world128, "generator", "caves"), "cave", settings); }

INSTANTIATE_TEST_SUITE_P(
    Cases, BadWorldSettings,
    ::testing::Values(
        BadSetting{"UnknownGenerator", with(world128, "generator", "maze"), {}, plentyOfMemory,
                   "/world_data/generator: \"maze\""},
        BadSetting{"GeneratorNotAString", with(world128, "generator", 3), {}, plentyOfMemory, "/generator"},
        BadSetting{"ZeroWidth", with(world128, "width", 0), {}, plentyOfMemory, "/world_data/width: 0 is below 1"},
        BadSetting{"NegativeWidth", with(world128, "width", -5), {}, plentyOfMemory, "/world_data/width: -5"},
        BadSetting{"TooNarrowForTheStartingSpots", with(world128, "width", 10), {}, plentyOfMemory,
                   "/world_data/width: 10 is below 23"},
        BadSetting{"TooShortForTheStartingSpots", with(world128, "height", 29), {}, plentyOfMemory,
                   "/world_data/height: 29 is below 30"},
        BadSetting{"MissingHeight", {{"width", 128}}, {}, plentyOfMemory, "/world_data/height: missing"},
        BadSetting{"FractionalWidthOutOfRange", with(world128, "width", 1e30), {}, plentyOfMemory, "/width"},
        BadSetting{"MoreTilesThanMemory", {{"width", 100000}, {"height", 100000}}, {}, 8ULL << 30,
                   "needs about 3433227 MiB (360 bytes a tile), more than the 8192 MiB"},
        BadSetting{"MoreCaveTilesThanMemory", {{"generator", "caves"}, {"width", 100000}, {"height", 100000}}, {},
                   8ULL << 30, "needs about 3910064 MiB (410 bytes a tile), more than the 8192 MiB"},
        BadSetting{"NegativeFighters", world128, {{"fighters", -1}}, plentyOfMemory,
                   "/population/fighters: -1 is below 1"},
        BadSetting{"FightersPastAnInt", world128, {{"fighters", 3000000000LL}}, plentyOfMemory,
                   "/population/fighters: 3000000000 is above 2147483647"},
        BadSetting{"NoFighter", world128, {{"fighters", 0}}, plentyOfMemory, "/population/fighters"},
        BadSetting{"NegativeBears", world128, {{"bears", -2}}, plentyOfMemory, "/population/bears"},
        BadSetting{"CountNotANumber", world128, {{"bystanders", "three"}}, plentyOfMemory,
                   "/population/bystanders: \"three\" is not a whole number"},
        BadSetting{"MoreCreaturesThanTiles", {{"width", 23}, {"height", 30}}, {{"fighters", 700}}, plentyOfMemory,
                   "701 creatures do not fit a world of 690 tiles"},
        BadSetting{"PopulationNotAnObject", world128, json::array(), plentyOfMemory, "/population: must be an object"},
        BadSetting{"FloorPercentAbove100", cave({{"floor_percent", 120}}), {}, plentyOfMemory,
                   "/world_data/cave/floor_percent: 120 is outside 0 to 100"},
        BadSetting{"NeighbourThresholdAbove8", cave({{"neighbour_threshold", 9}}), {}, plentyOfMemory,
                   "/cave/neighbour_threshold"},
        BadSetting{"CorridorsThatCannotBeDrawn", cave({{"corridor_min_length", 5}, {"corridor_max_length", 5}}), {},
                   plentyOfMemory, "/cave/corridor_max_length: 5 must be above corridor_min_length 5"},
        BadSetting{"NoCorridorAttempts", cave({{"corridor_attempts", 0}}), {}, plentyOfMemory,
                   "/corridor_attempts"},
        BadSetting{"CaveNotAnObject", with(world128, "cave", 4), {}, plentyOfMemory,
                   "/world_data/cave: must be an object"},
        BadSetting{"NoCellStartsAsFloor", cave({{"floor_percent", 0}}), {}, plentyOfMemory,
                   "/world_data/cave/floor_percent: 0 leaves no floor"},
        BadSetting{"OneInAHundredIsNoFloorEither", cave({{"floor_percent", 1}}), {}, plentyOfMemory,
                   "/world_data/cave/floor_percent: 1 leaves no floor"},
        BadSetting{"NoCaveBetweenTheSizeLimits",
                   {{"width", 80}, {"height", 60}, {"generator", "caves"}, {"cave", {{"min_cave_size", 100000}}}}, {},
                   plentyOfMemory,
                   "/world_data/cave/min_cave_size: 100000 leaves no cave: a kept cave is larger than min_cave_size "
                   "and at most max_cave_percent 60% of the 80 x 60 world (2880 cells)"},
        BadSetting{"MinimumAtTheLargestKeptCave", cave({{"min_cave_size", 1638}, {"max_cave_percent", 10}}), {},
                   plentyOfMemory, "/world_data/cave/min_cave_size: 1638 leaves no cave"}),
    [](const auto& info) { return info.param.name; });

// Each of these stands next to a row that is refused: 1637 beside 1638, and a floor_percent of 0
// that is saved by the fill threshold in one case and by the default generator in the other.
TEST(WorldSettings, CaveLimitsThatLeaveRoomAreAccepted) {
    // One cell under the largest kept cave (10% of 128 x 128 is 1638 cells) still leaves a size to keep.
    EXPECT_NO_THROW(init::worldSettings(config(cave({{"min_cave_size", 1637}, {"max_cave_percent", 10}})), plentyOfMemory));
    // With a fill threshold of 0 every rock cell turns to floor, and a whole-world cave may be kept.
    EXPECT_NO_THROW(init::worldSettings(
        config(cave({{"floor_percent", 0}, {"full_neighbour_threshold", 0}, {"max_cave_percent", 100}})), plentyOfMemory));
    // The default world ignores the cave settings' reach: they only shape a cave world.
    EXPECT_NO_THROW(init::worldSettings(config(with(world128, "cave", {{"floor_percent", 0}})), plentyOfMemory));
}

TEST(WorldSettings, EveryBadKeyIsListedAtOnce) {
    // with() is applied outside cave(), so "wide" replaces the width of 128. The four faults are
    // spread over the world, cave and population parts.
    const auto faults = init::worldSettingFaults(
        config(with(cave({{"floor_percent", 300}, {"corridor_spacing", -1}}), "width", "wide"), {{"bears", -1}}),
        plentyOfMemory);
    std::vector<std::string> pointers;
    for (const auto& fault : faults) pointers.push_back(fault.pointer);
    // The vectors are compared in order, so the faults have to come as world, cave, population and
    // not just be complete.
    EXPECT_EQ(pointers, (std::vector<std::string>{"/world_data/width", "/world_data/cave/floor_percent",
                                                  "/world_data/cave/corridor_spacing", "/population/bears"}));
}

TEST(AvailableMemory, IsReadFromTheSystem) {
    const auto bytes = init::availableMemoryBytes();
    // Stops here if the system gave no answer, because the next line dereferences the optional.
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(*bytes, 0u);
}

}  // namespace
