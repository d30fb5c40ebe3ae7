// Jump point search over a grid: successors are the next jump points instead of the eight neighbours.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "grid_map.h"

namespace fudge {

// Only cells of weight 0..1 are open here, read when the map is made (make a new one after
// changing the weights); jump costs ignore weights. Assign goal_ before searching.
template <typename Cost>
class JumpPointMap : public GridMap<Cost> {
public:
    using Base = GridMap<Cost>;
    using EdgeType = typename Base::EdgeType;

    JumpPointMap(int w, int h, const std::vector<Cost>& matrix)
        : Base(w, h, matrix, true), open_(static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0))) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) open_[index(x, y)] = this->vertex_matrix_.is_passable(Coord{x, y}, 1.0) ? 1 : 0;
        }
    }
    ~JumpPointMap() override = default;

    std::vector<EdgeType> edges(const Coord& n) override {
        std::vector<EdgeType> result;
        edges(n, result);
        return result;
    }
    void edges(const Coord& n, std::vector<EdgeType>& result) override {
        result.clear();
        const Coord parent = this->node(n).parent_->c_;
        if (parent == n) {
            for (const Coord& m : Base::coord_8_neighbors(n)) {
                push_jump_point(result, m.first, m.second, n);
            }
            return;
        }
        const int x = n.first;
        const int y = n.second;
        const int dx = direction(x - parent.first);
        const int dy = direction(y - parent.second);
        if (dx != 0 && dy != 0) {
            push_jump_point(result, x + dx, y, n);
            push_jump_point(result, x, y + dy, n);
            push_jump_point(result, x + dx, y + dy, n);
            if (!passable(x, y - dy)) {
                push_jump_point(result, x + dx, y - dy, n);
            }
            if (!passable(x - dx, y)) {
                push_jump_point(result, x - dx, y + dy, n);
            }
        } else if (dy == 0) {
            push_jump_point(result, x + dx, y, n);
            if (!passable(x, y + 1)) {
                push_jump_point(result, x + dx, y + 1, n);
            }
            if (!passable(x, y - 1)) {
                push_jump_point(result, x + dx, y - 1, n);
            }
        } else {
            push_jump_point(result, x, y + dy, n);
            if (!passable(x + 1, y)) {
                push_jump_point(result, x + 1, y + dy, n);
            }
            if (!passable(x - 1, y)) {
                push_jump_point(result, x - 1, y + dy, n);
            }
        }
    }

    Coord goal_{0, 0};

private:
    std::vector<unsigned char> open_;

    static int direction(int delta) { return delta / std::max(std::abs(delta), 1); }

    // The cells open to a jump (weight 0..1) as bytes, read once: a scan looks at a cell many times.
    [[nodiscard]] std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(this->vertex_matrix_.width_);
    }
    [[nodiscard]] bool passable(int x, int y) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(this->vertex_matrix_.width_) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(this->vertex_matrix_.height_) && open_[index(x, y)] != 0;
    }

    void push_jump_point(std::vector<EdgeType>& result, int x, int y, const Coord& n) {
        const Coord j = find_jump_point(x, y, n);
        if (j != Coord{-1, -1}) {
            result.emplace_back(n, j, Base::diagonal_distance(n, j));
        }
    }

    // Walks from `from` through (x, y) in the same direction until something makes a cell worth a stop.
    // Each pass of the loop is one step of the line (the tail of the recursion); only diagonal steps
    // branch into straight scans.
    Coord find_jump_point(int x, int y, const Coord& from) {
        const int dx = x - from.first;
        const int dy = y - from.second;
        for (;; x += dx, y += dy) {
            if (!passable(x, y)) {
                return {-1, -1};
            }
            if (Coord{x, y} == goal_ || has_forced_neighbour(x, y, dx, dy)) {
                return {x, y};
            }
            if (dx != 0 && dy != 0) {
                const Coord here{x, y};
                if (find_jump_point(x + dx, y, here) != Coord{-1, -1} || find_jump_point(x, y + dy, here) != Coord{-1, -1}) {
                    return here;
                }
            }
        }
    }

    // A blocked cell beside the line with an open cell beyond it. The blocked side is tested first: along
    // open ground it is the test that fails, so most cells cost two look-ups instead of four.
    [[nodiscard]] bool has_forced_neighbour(int x, int y, int dx, int dy) const {
        if (dx != 0 && dy != 0) {
            return (!passable(x - dx, y) && passable(x - dx, y + dy)) ||
                   (!passable(x, y - dy) && passable(x + dx, y - dy));
        }
        if (dy == 0) {
            return (!passable(x, y + 1) && passable(x + dx, y + 1)) ||
                   (!passable(x, y - 1) && passable(x + dx, y - 1));
        }
        return (!passable(x + 1, y) && passable(x + 1, y + dy)) ||
               (!passable(x - 1, y) && passable(x - 1, y + dy));
    }
};

}  // namespace fudge
