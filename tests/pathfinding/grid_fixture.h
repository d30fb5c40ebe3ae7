// Small text grids for search tests: '.' open (weight 1), '#' wall (-1), a digit is that weight.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <fudge/coord.h>
#include <fudge/grid_map.h>

namespace testsupport {

struct TextGrid {
    int width = 0;
    int height = 0;
    std::vector<double> weights;
};

inline TextGrid parseGrid(const std::vector<std::string>& rows) {
    TextGrid grid{static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), {}};
    for (const auto& row : rows) {
        for (const char c : row) {
            grid.weights.push_back(c == '#' ? -1.0 : c == '.' ? 1.0 : static_cast<double>(c - '0'));
        }
    }
    return grid;
}

// The start-first list of unit steps of a goal-first path whose entries may lie several cells apart
// along a straight or diagonal line; empty when two entries are not on such a line.
inline std::vector<fudge::Coord> unitSteps(const fudge::Coord& start, const std::vector<fudge::Coord>& path) {
    std::vector<fudge::Coord> cells{start};
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const auto [fx, fy] = cells.back();
        const int dx = it->first - fx;
        const int dy = it->second - fy;
        if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) {
            return {};
        }
        const int steps = std::max(std::abs(dx), std::abs(dy));
        for (int i = 1; i <= steps; ++i) {
            cells.emplace_back(fx + i * (dx > 0) - i * (dx < 0), fy + i * (dy > 0) - i * (dy < 0));
        }
    }
    return cells;
}

// Sum of step lengths (1 straight, 1.4143 diagonal) times the weight of the cell stepped onto.
inline double stepCost(const TextGrid& grid, const std::vector<fudge::Coord>& cells) {
    double cost = 0;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const auto& c = cells[i];
        cost += grid.weights[c.second * grid.width + c.first] * fudge::GridMap<double>::edge_weight(cells[i - 1], c);
    }
    return cost;
}

}  // namespace testsupport
