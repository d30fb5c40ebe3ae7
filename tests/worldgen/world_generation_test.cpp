/*
 * Checks how a tile definition in JSON becomes components on a tile entity, and how a whole world
 * is filled with tiles. The fixture tests pass small hand-made definitions to
 * worldgen::emplaceTile and read back cell (1, 0), or look for the tile and key in the error text.
 * The InitWorld tests load the shipped content, override world_data and run init::initWorld. Both
 * groups work on the global map, registry and content tables, so whatever a test left there would
 * reach the next one unless cleared.
 */
#include <gtest/gtest.h>

#include "content/content.h"
#include "content/world_settings.h"
#include "services/random.h"
#include "core/components.h"
#include "services/step_text.h"
#include "support/small_world.h"
#include "support/temp_assets.h"
#include "world/world_state.h"
#include "worldgen/world_generation.h"

namespace {

using nlohmann::json;

// Holds the required keys and none of the optional ones. Each call returns a new object, so a test
// can add, replace or erase keys without affecting another.
json floorDefinition() {
    return {{"id", "FLOOR"},        {"name", "Floor"},       {"desc", "Stone."},       {"char_cp437", "."},
            {"sprite_number", 46},  {"fg_color", "GREY"},    {"bg_color", "BLACK"},    {"impassable", false}};
}

class EmplaceTile : public ::testing::Test {
protected:
    // Definitions name colours by key and sprites by number, so these entries must exist before
    // apply runs. GREY, BLACK and 46 serve the plain floor; RED and 7 serve the variations. The
    // channel values are strings here and come out as numbers in the components.
    void SetUp() override {
        colorsMap["GREY"] = {{"name", "GREY"}, {"r", "100"}, {"g", "100"}, {"b", "100"}};
        colorsMap["BLACK"] = {{"name", "BLACK"}, {"r", "0"}, {"g", "0"}, {"b", "0"}};
        colorsMap["RED"] = {{"name", "RED"}, {"r", "255"}, {"g", "0"}, {"b", "0"}};
        spriteDrawFrames[46] = {120, 40, 20, 20};
        spriteDrawFrames[7] = {140, 0, 20, 20};
        spriteNumberToCP437_char_and_UTF16[46] = {'.', 0x2E};
    }
    void TearDown() override { init::clearContentTables(); }

    void apply(const json& def) {
        // Files the definition under its own id, replacing an earlier one. Without an id, at()
        // would throw before emplaceTile is reached, so tests vary other keys only.
        tiles[def.at("id").get<std::string>()] = def;
        worldgen::emplaceTile(def.at("id").get<std::string>(), 1, 0, tiles, registry);
    }
    template <typename T>
    T& at10() {
        // The map is indexed by x and then y. The component must be present for get, which is why
        // absence is tested with all_of instead.
        return registry.get<T>(map[1][0]);
    }

    // Both (1, 0) and (0, 1) exist on a 3 by 2 grid, so swapped axes would show up in the location
    // check instead of running off the map.
    testsupport::SmallWorld world{3, 2};
    std::map<std::string, json> tiles;
};

TEST_F(EmplaceTile, AppliesEveryRequiredKey) {
    apply(floorDefinition());
    EXPECT_EQ(at10<TileComponent>().tileID, "FLOOR");
    EXPECT_FALSE(at10<TileComponent>().isImpassable);
    // Without a destructible key the replacement is the text NONE, not an empty string.
    EXPECT_EQ(at10<TileComponent>().replacementOnDestroy, "NONE");
    EXPECT_FALSE(registry.all_of<DestructibleComponent>(map[1][0]));
    EXPECT_EQ(at10<SpriteComponentASCII>().fgColor.r, 100);
    EXPECT_EQ(at10<SpriteComponentASCII>().spriteFrame.x, 120.0f);
    EXPECT_EQ(at10<SpriteComponentASCII>().codepoint_UTF16, 0x2E);
    EXPECT_EQ(at10<SpriteComponentASCII>().charCP437, '.');
    EXPECT_EQ(at10<LocationComponent>().x, 1.0f);
    EXPECT_EQ(at10<InfoComponent>().desc, "Stone.");
}

TEST_F(EmplaceTile, OptionalKeysAndVariation) {
    auto def = floorDefinition();
    def["can_be_made_into_mulch"] = false;
    // Both entries have the same id, and the later one wins: the result is 3 to 4, neither 1 to 2
    // nor a sum of the two.
    def["destructible"] = {{"items", json::array({{{"id", "stone"}, {"min", 1}, {"max", 2}},
                                                  {{"id", "stone"}, {"min", 3}, {"max", 4}}})},
                           {"replaceWith", "FLOOR"}};
    // Each list has a single element, so the random choice has one possible outcome and no seed is
    // needed.
    def["random_chars"] = {{"enabled", true}, {"sprite_number_list", {7}}};
    def["random_fg_colors"] = {{"enabled", false}, {"colors", {"RED"}}};
    def["random_bg_colors"] = {{"enabled", true}, {"colors", {"RED"}}};
    apply(def);
    EXPECT_TRUE(at10<TileComponent>().canBeMadeIntoMulch) << "presence alone counts";
    EXPECT_TRUE(at10<TileComponent>().isDestructible);
    EXPECT_EQ(at10<TileComponent>().replacementOnDestroy, "FLOOR");
    EXPECT_EQ(registry.get<DestructibleComponent>(map[1][0]).resultingItemIDsAndCount.at("stone"),
              std::make_pair(3, 4));
    EXPECT_EQ(at10<SpriteComponentASCII>().spriteNumber, 7);
    EXPECT_EQ(at10<SpriteComponentASCII>().spriteFrame.x, 140.0f);
    // Choosing sprite 7 changes the number and the frame, while the character still matches
    // char_cp437.
    EXPECT_EQ(at10<SpriteComponentASCII>().charCP437, '.');
    EXPECT_EQ(at10<SpriteComponentASCII>().fgColor.r, 100) << "disabled variation keeps fg_color";
    EXPECT_EQ(at10<SpriteComponentASCII>().bgColor.r, 255);

    apply(floorDefinition());  // re-applying a plain definition drops the destructible part
    EXPECT_FALSE(registry.all_of<DestructibleComponent>(map[1][0]));
}

// One way to spoil the floor definition: key is set to value, and the error text must contain
// mustMention. The two strings differ where the trouble sits deeper, as with max inside
// destructible.
struct BadTileCase {
    const char* name;
    std::string key;
    json value;  // null: the key is removed
    std::string mustMention;
};

// GoogleTest finds this overload through the namespace of BadTileCase, so it has to stay beside
// the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadTileCase& c, std::ostream* os) { *os << c.name; }

// Deriving from EmplaceTile gives each case the same colours and sprites, so the changed key is
// the one thing that can raise the error.
class BadTile : public EmplaceTile, public ::testing::WithParamInterface<BadTileCase> {};

TEST_P(BadTile, ThrowsNamingTheTileAndKey) {
    const auto& c = GetParam();
    auto def = floorDefinition();
    if (c.value.is_null()) {
        def.erase(c.key);
    } else {
        def[c.key] = c.value;
    }
    try {
        apply(def);
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below does not catch it.
        FAIL() << "expected an error";
    } catch (const std::exception& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("FLOOR"), std::string::npos) << message;
        EXPECT_NE(message.find(c.mustMention), std::string::npos) << message;
    }
}

// The out-of-range rows use 1e20, -1e12 and 4e15, which are valid JSON numbers but do not fit a
// 32-bit int, so an error is expected instead of a converted value. The closing lambda makes each
// row's name part of the test name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTile,
    ::testing::Values(BadTileCase{"MissingName", "name", json(), "name"},
                      BadTileCase{"WrongKind", "impassable", "no", "impassable"},
                      BadTileCase{"EmptyGlyph", "char_cp437", "", "char_cp437"},
                      BadTileCase{"EmptyColourList", "random_fg_colors", {{"enabled", true}, {"colors", json::array()}},
                                  "random_fg_colors"},
                      BadTileCase{"SpriteNumberOutOfRange", "sprite_number", 1e20, "sprite_number"},
                      BadTileCase{"DestructibleCountOutOfRange", "destructible",
                                  {{"items", {{{"id", "wood"}, {"min", 1}, {"max", -1e12}}}}, {"replaceWith", "FLOOR"}},
                                  "key \"max\""},
                      BadTileCase{"RandomSpriteOutOfRange", "random_chars",
                                  {{"enabled", true}, {"sprite_number_list", {3, 4e15}}},
                                  "random_chars/sprite_number_list"},
                      BadTileCase{"DestructibleWithoutReplacement", "destructible", {{"items", json::array()}},
                                  "replaceWith"}),
    [](const auto& info) { return info.param.name; });

TEST_F(EmplaceTile, UnknownTileIdThrowsNamingIt) {
    // The inner handler checks the text and then rethrows, because EXPECT_THROW must still see the
    // exception to check its type.
    EXPECT_THROW(
        {
            try {
                worldgen::emplaceTile("NOPE", 0, 0, tiles, registry);
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find("NOPE"), std::string::npos);
                throw;
            }
        },
        std::runtime_error);
}

TEST(InitWorld, BuildsTheConfiguredGridColumnByColumnFromTheShippedContent) {
    map.clear();
    registry.clear();
    init::clearContentTables();
    // The path is relative, so the test has to run from the directory that contains assets. It
    // must be set before loadJSONData reads from it.
    init::setAssetsDirectory("assets");
    init::loadJSONData();
    // Set after loading, so that loaded settings cannot replace the size, and before initWorld,
    // which uses it.
    configJSON["world_data"] = {{"width", 3}, {"height", 2}};
    StepText step;
    init::initWorld(step);
    ASSERT_EQ(map.size(), 3u);
    ASSERT_EQ(map[0].size(), 2u);
    // The lower entity number of (0, 1) shows that column 0 was filled before column 1 began;
    // going row by row would have reached (1, 0) first.
    EXPECT_LT(entt::to_entity(map[0][1]), entt::to_entity(map[1][0]));
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(registry.get<LocationComponent>(map[x][y]).x, static_cast<float>(x));
            EXPECT_EQ(registry.get<LocationComponent>(map[x][y]).y, static_cast<float>(y));
            EXPECT_EQ(registry.get<TileComponent>(map[x][y]).tileID, "CAVERN_FLOOR");
        }
    }
    EXPECT_TRUE(step.get().empty());
    EXPECT_FLOAT_EQ(step.progress(), 1.0f) << "the loading bar ends full";
    map.clear();
    registry.clear();
    init::clearContentTables();
}

TEST(CaveTiles, RockIsWallAndFloorVariesWithElevation) {
    // Cell 0 is wall whatever the other inputs are. On floor, low ground gives fungus at roll 10
    // but not at 90, and high ground gives rubble at 10 but not at 30. Middle ground stays plain
    // even at roll 0.
    const struct {
        int cell;
        double elevation;
        int roll;
        const char* tile;
    } cases[] = {
        {0, 0.1, 0, "CAVERN_WALL"},   {0, 0.9, 99, "CAVERN_WALL"},  {1, 0.1, 10, "CAVE_FUNGUS"},
        {1, 0.1, 90, "CAVERN_FLOOR"}, {1, 0.5, 0, "CAVERN_FLOOR"},  {1, 0.9, 10, "LOOSE_RUBBLE"},
        {1, 0.9, 30, "CAVERN_FLOOR"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(worldgen::caveTileFor(c.cell, c.elevation, c.roll), c.tile)
            << c.cell << " " << c.elevation << " " << c.roll;
    }
}

TEST(InitWorld, CavesPlaceTheGeneratorsRockAndFloorWithFungusAndRubble) {
    map.clear();
    registry.clear();
    init::clearContentTables();
    init::setAssetsDirectory("assets");
    init::loadJSONData();
    constexpr int width = 64;
    constexpr int height = 48;
    configJSON["world_data"] = {{"width", width}, {"height", height}, {"generator", "caves"}};
    rng::seed(5);
    // Default settings match a world_data block that gives only the size and the generator.
    const auto grid = worldgen::caveGrid(init::CaveSettings{}, width, height);
    // Seeding again makes initWorld draw the same numbers and carve the same grid. This holds only
    // while initWorld draws nothing at random before carving.
    rng::seed(5);
    StepText step;
    init::initWorld(step);
    ASSERT_EQ(map.size(), static_cast<std::size_t>(width));
    std::map<std::string, int> counts;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const auto& tile = registry.get<TileComponent>(map[x][y]);
            ++counts[tile.tileID];
            EXPECT_EQ(tile.tileID == "CAVERN_WALL", grid[x][y] == 0) << x << "," << y;
            EXPECT_EQ(tile.isImpassable, tile.tileID == "CAVERN_WALL" || tile.tileID == "LOOSE_RUBBLE") << x << "," << y;
        }
    }
    // The outermost cells are skipped so that every neighbour looked up below is on the map.
    for (int x = 1; x + 1 < width; ++x) {
        for (int y = 1; y + 1 < height; ++y) {
            if (registry.get<TileComponent>(map[x][y]).tileID != "LOOSE_RUBBLE") continue;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    if (dx == 0 && dy == 0) continue;
                    // Rubble is itself impassable, so this also means that no two rubble tiles
                    // touch, even diagonally. With all eight neighbours open, one can walk around
                    // it and no passage is blocked.
                    EXPECT_FALSE(registry.get<TileComponent>(map[x + dx][y + dy]).isImpassable)
                        << "rubble at " << x << "," << y << " is ringed by open floor";
                }
            }
        }
    }
    // Checked before the lookups below, because operator[] would add a missing key and change the
    // size.
    EXPECT_EQ(counts.size(), 4u) << "wall, floor, fungus and rubble all appear";
    // The map has 64 * 48 = 3072 cells, so this asks for more than 768 walls, and the next line
    // for more than 384 plain floor tiles.
    EXPECT_GT(counts["CAVERN_WALL"], width * height / 4);
    EXPECT_GT(counts["CAVERN_FLOOR"], width * height / 8);
    EXPECT_EQ(step.get(), "Placing cave tiles");
    EXPECT_FLOAT_EQ(step.progress(), 1.0f);
    map.clear();
    registry.clear();
    init::clearContentTables();
}

}  // namespace
