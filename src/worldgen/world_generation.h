// World generation: builds the tile grid and applies tile definitions from
// "environment.json" to its cells.
#pragma once

#include <map>
#include <string>

#include <kelvaro_ecs/ecs.hpp>
#include <nlohmann/json.hpp>

class StepText;

namespace init {

// Builds `map` at the configured size and fills every cell with "CAVERN_FLOOR".
void initWorld(StepText& stepDescription);

}  // namespace init

namespace worldgen {

// Applies definition `tileID` to the tile at column x, row y; throws naming the tile id and key on bad content.
void emplaceTile(const std::string& tileID, int x, int y, std::map<std::string, nlohmann::json>& environmentTilesMap,
                 entt::registry& registry);

// Creates the grid's tile entities, column by column, without definitions.
void createTileGrid(int width, int height);

}  // namespace worldgen
