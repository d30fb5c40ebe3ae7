// Path queries between tiles: the goal-first list of jump points from one tile to another.
#pragma once

#include <vector>

#include <fudge/coord.h>

namespace util {

// Coordinates are tile units, truncated toward zero; both ends must lie inside the world.
// The path runs from the goal back towards the start and excludes the start.
std::vector<fudge::Coord> getPathTo(double startX, double startY, double endX, double endY);
std::vector<fudge::Coord> getPathToForLuaUse(double startX, double startY, double endX, double endY);

}  // namespace util
