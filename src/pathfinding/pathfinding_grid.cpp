/*
 * Flattens the tile map into the weights the path search reads, then builds a jump point map over
 * them.
 */
#include "pathfinding/pathfinding_grid.h"

#include <spdlog/spdlog.h>

#include "core/components.h"
#include "world/world_state.h"

std::vector<double> pathfindingMatrix;
std::shared_ptr<fudge::JumpPointMap<double>> pathfindingMap;

namespace init {

void initPathfinding() {
    pathfindingMatrix.clear();
    const std::size_t height = map.empty() ? 0 : map.front().size();
    // Rows go outermost although map is indexed by column: in a world 10 wide, tile (3, 2) lands
    // at 2 * 10 + 3 = 23.
    for (std::size_t y = 0; y < height; ++y) {
        for (const auto& column : map) {
            const bool impassable = registry.get<TileComponent>(column[y]).isImpassable;
            pathfindingMatrix.push_back(impassable ? -1.0 : 1.0);
        }
    }
    SPDLOG_DEBUG("Initializing pathfinding matrix... size {}x{}={}", worldWidth, worldHeight, pathfindingMatrix.size());
    pathfindingMap = std::make_shared<fudge::JumpPointMap<double>>(worldWidth, worldHeight, pathfindingMatrix);
}

}  // namespace init
