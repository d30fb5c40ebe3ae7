// The world's search grid: one weight per tile and the jump point map of the latest build or query.
#pragma once

#include <memory>
#include <vector>

#include <fudge/jump_point_map.h>

// Row-major (y * worldWidth + x): -1 for an impassable tile, 1 otherwise.
extern std::vector<double> pathfindingMatrix;
// Refers to pathfindingMatrix rather than copying it, and reads which cells are open when it is
// made: initPathfinding makes it anew whenever it fills the matrix, and path queries reuse it.
extern std::shared_ptr<fudge::JumpPointMap<double>> pathfindingMap;

namespace init {

// Built once after world generation; later changes of passability are not picked up.
void initPathfinding();

}  // namespace init
