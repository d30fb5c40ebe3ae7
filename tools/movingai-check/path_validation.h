// Step-by-step validation of a goal-first path whose entries may be jump points several cells apart.
#pragma once

#include <string>
#include <vector>

#include <fudge/coord.h>

namespace movingai {

struct PathCheck {
    std::string fault;       // empty when every step is legal
    double cost = 0;         // recomputed from the unit steps
    int cornerCuts = 0;      // diagonal steps with exactly one orthogonal cell beside them blocked
    int squeezes = 0;        // diagonal steps between two blocked orthogonal cells
    int diagonals = 0;
    int straights = 0;
};

// Expands each entry into unit steps along its straight or diagonal line, starting from `start`.
PathCheck checkPath(const fudge::Coord& start, const std::vector<fudge::Coord>& path, int width, int height,
                    const std::vector<double>& weights);

}  // namespace movingai
