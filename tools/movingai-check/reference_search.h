// An independent shortest-path search used as the oracle of the check: plain A* with a binary heap and
// lazy deletion, over either the library's movement rules or the benchmark files' rules.
#pragma once

#include <vector>

namespace movingai {

struct MovementRules {
    double diagonal = 1.4143;
    bool cutCorners = true;  // false: a diagonal step needs both orthogonal cells beside it open
};

class ReferenceSearch {
public:
    ReferenceSearch(int width, int height, const std::vector<double>& weights);

    // Cost of a shortest path of unit-weight cells, or -1 when the goal cannot be reached.
    double shortestCost(int startX, int startY, int goalX, int goalY, const MovementRules& rules);

private:
    [[nodiscard]] bool open(int x, int y) const;

    int width_;
    int height_;
    const std::vector<double>& weights_;
    std::vector<double> cost_;
    std::vector<char> closed_;
};

}  // namespace movingai
