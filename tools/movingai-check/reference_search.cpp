/*
 * Finds the cost of a cheapest route between two cells under given movement rules. Cells leave a
 * queue in order of cost so far plus an octile estimate, and each one taken offers cheaper costs
 * to its open neighbours. Only the sign of a weight matters: it decides whether a cell is open and
 * never adds to the cost. The working arrays are members but are reset on every call, so one
 * object can answer many queries.
 */
#include "reference_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace movingai {

namespace {

constexpr double kUnreached = std::numeric_limits<double>::infinity();

double octile(int dx, int dy, double diagonal) {
    dx = std::abs(dx);
    dy = std::abs(dy);
    return std::min(dx, dy) * diagonal + std::abs(dx - dy);
}

}  // namespace

// The weights are held by reference, so the caller's vector must outlive this object.
ReferenceSearch::ReferenceSearch(int width, int height, const std::vector<double>& weights)
    : width_(width), height_(height), weights_(weights) {}

bool ReferenceSearch::open(int x, int y) const {
    return x >= 0 && x < width_ && y >= 0 && y < height_ && weights_[static_cast<std::size_t>(y) * width_ + x] >= 0;
}

double ReferenceSearch::shortestCost(int startX, int startY, int goalX, int goalY, const MovementRules& rules) {
    cost_.assign(weights_.size(), kUnreached);
    closed_.assign(weights_.size(), 0);
    using Entry = std::pair<double, int>;  // f, cell
    // std::greater puts the smallest estimate on top, as the default order would give the largest.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> frontier;
    const int startCell = startY * width_ + startX;
    cost_[startCell] = 0;
    frontier.emplace(octile(goalX - startX, goalY - startY, rules.diagonal), startCell);
    while (!frontier.empty()) {
        const int cell = frontier.top().second;
        frontier.pop();
        // A cell is queued again whenever its cost drops, so older entries may surface after it is
        // closed and are dropped here.
        if (closed_[cell]) {
            continue;
        }
        closed_[cell] = 1;
        const int x = cell % width_;
        const int y = cell / width_;
        // The goal is tested when taken from the queue, not when first reached, because a cheaper
        // route to it may still be waiting.
        if (x == goalX && y == goalY) {
            return cost_[cell];
        }
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !open(x + dx, y + dy)) {
                    continue;
                }
                const bool diagonal = dx != 0 && dy != 0;
                // With cutCorners set, a diagonal may pass even between two blocked cells.
                if (diagonal && !rules.cutCorners && (!open(x + dx, y) || !open(x, y + dy))) {
                    continue;
                }
                const int next = (y + dy) * width_ + x + dx;
                const double g = cost_[cell] + (diagonal ? rules.diagonal : 1.0);
                if (g < cost_[next]) {
                    cost_[next] = g;
                    frontier.emplace(g + octile(goalX - x - dx, goalY - y - dy, rules.diagonal), next);
                }
            }
        }
    }
    // Real costs are never negative, so -1 cannot be mistaken for one.
    return -1;
}

}  // namespace movingai
