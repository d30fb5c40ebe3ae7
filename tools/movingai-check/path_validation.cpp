/*
 * Replays a path against the grid and reports whether it can be walked. The entries are read from
 * the back, each is split into unit steps, and one running position links every step to the next.
 * The first fault ends the replay, leaving in the result the cost and counts gathered up to that
 * point. An empty path yields no fault and zero cost.
 */
#include "path_validation.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>
#include <fudge/grid_map.h>

namespace movingai {

namespace {

// The bounds tests must come first, since they guard the index into the row-by-row weights. A
// negative weight means blocked, while zero is open.
bool openCell(int x, int y, int width, int height, const std::vector<double>& weights) {
    return x >= 0 && x < width && y >= 0 && y < height && weights[static_cast<std::size_t>(y) * width + x] >= 0;
}

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

PathCheck checkPath(const fudge::Coord& start, const std::vector<fudge::Coord>& path, int width, int height,
                    const std::vector<double>& weights) {
    PathCheck check;
    const auto open = [&](int x, int y) { return openCell(x, y, width, height, weights); };
    fudge::Coord at = start;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const int dx = it->first - at.first;
        const int dy = it->second - at.second;
        // A run must be horizontal, vertical or exactly diagonal: (0,0) to (3,3) passes, (0,0) to
        // (3,2) does not. An entry equal to the current position is also a fault, so the path must
        // not repeat the start.
        if ((dx == 0 && dy == 0) || (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy))) {
            check.fault = fmt::format("({},{}) -> ({},{}) is not a straight or diagonal run", at.first, at.second,
                                      it->first, it->second);
            return check;
        }
        const int sx = sign(dx);
        const int sy = sign(dy);
        // The longer axis gives the number of unit steps, so (2,3) to (5,3) takes three.
        for (int i = std::max(std::abs(dx), std::abs(dy)); i > 0; --i) {
            const fudge::Coord next{at.first + sx, at.second + sy};
            if (!open(next.first, next.second)) {
                check.fault = fmt::format("step ({},{}) -> ({},{}) enters a blocked cell", at.first, at.second,
                                          next.first, next.second);
                return check;
            }
            if (sx != 0 && sy != 0) {
                ++check.diagonals;
                // For a step from (2,2) to (3,3) these are (3,2) and (2,3). Cells outside the grid
                // count as blocked.
                const int blockedBeside = !open(next.first, at.second) + !open(at.first, next.second);
                check.cornerCuts += blockedBeside == 1;
                check.squeezes += blockedBeside == 2;
            } else {
                ++check.straights;
            }
            check.cost += fudge::GridMap<double>::edge_weight(at, next);
            at = next;
        }
    }
    return check;
}

}  // namespace movingai
