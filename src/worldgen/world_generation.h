// World generation: builds the tile grid and applies tile definitions from
// "environment.json" to its cells.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>
#include <nlohmann/json.hpp>

#include "core/raylib_types.h"
#include "core/shared_text.h"

class StepText;

namespace init {
struct CaveSettings;

// Builds `map` at the configured size: every cell "CAVERN_FLOOR", or with "generator": "caves"
// the cave generator's rock and floor, fungus and rubble scattered over the floor by elevation.
void initWorld(StepText& stepDescription);

}  // namespace init

namespace worldgen {

// A tile definition read once into plain values: what applying it writes into a tile, the colours
// looked up and the variation lists as arrays, so a world of one definition reads its JSON once.
struct TileRecipe {
    util::SharedText tileID;
    bool impassable = false;
    bool canBeMadeIntoMulch = false;
    bool destructible = false;
    std::vector<std::pair<std::string, std::pair<int, int>>> items;  // in the definition's order
    util::SharedText replacementOnDestroy;
    Color fgColor{};
    Color bgColor{};
    char charCP437 = ' ';
    int codepoint = 0;
    int spriteNumber = 0;
    Rectangle spriteFrame{};
    util::SharedText id;
    util::SharedText name;
    util::SharedText desc;
    std::vector<Color> fgChoices;  // empty: no variation
    std::vector<Color> bgChoices;
    bool charsVary = false;
    std::vector<int> spriteChoices;
    std::vector<Rectangle> spriteChoiceFrames;
};

// Reads definition `tileID`; throws naming the tile id and key on bad content, the first problem
// in the order the keys are applied.
TileRecipe compileTile(const std::string& tileID, const std::map<std::string, nlohmann::json>& environmentTilesMap);

// Writes the recipe into `tile` at column x, row y (components present are reused), then draws
// its variation from this thread's generator.
void applyTile(const TileRecipe& recipe, entt::entity tile, int x, int y, entt::registry& registry);

// Applies definition `tileID` to the tile at column x, row y; throws naming the tile id and key on bad content.
void emplaceTile(const std::string& tileID, int x, int y, std::map<std::string, nlohmann::json>& environmentTilesMap,
                 entt::registry& registry);

// Seeds the calling thread's generator of tile variation, which otherwise starts from the random
// device and the clock: for a test or a tool that wants the same world twice.
void seedTileVariation(std::uint32_t seed);

// Creates the grid's tile entities, column by column, without definitions.
void createTileGrid(int width, int height);

// The cave generator run with the settings over a width x height grid, its caves joined:
// grid[x][y] is 1 for floor, 0 for rock. Draws from the process-wide generator.
std::vector<std::vector<int>> caveGrid(const init::CaveSettings& settings, int width, int height);

// The tile a cave cell becomes: rock is "CAVERN_WALL"; floor is "CAVE_FUNGUS" in the low, damp
// places, "LOOSE_RUBBLE" (impassable) on the high ground and "CAVERN_FLOOR" elsewhere, `roll`
// (0 to 99) thinning the patches.
const char* caveTileFor(int cell, double elevation, int roll);

// Emplaces the cave tiles of `grid` (sized as `map`) with an elevation map over the world,
// telling `progress` the share of columns done.
void placeCaveTiles(const std::vector<std::vector<int>>& grid, const std::function<void(float)>& progress = {});

}  // namespace worldgen
