// The per-cell record of a grid search: cost so far, priority, state and predecessor.
#pragma once

#include <sstream>
#include <string>

#include "coord.h"
#include "node_state.h"
#include "tolerance.h"

namespace fudge {

template <typename Cost>
struct GridNode {
    Coord c_{-1, -1};
    Cost g_ = -1.0;
    Cost f_ = -1.0;
    NodeState state_ = NodeState::unexplored;
    GridNode* parent_ = nullptr;

    [[nodiscard]] int x() const { return c_.first; }
    [[nodiscard]] int y() const { return c_.second; }
    void x(int value) { c_.first = value; }
    void y(int value) { c_.second = value; }

    // True when a is worse (larger f) than b by more than the tolerance.
    static bool less_priority(const GridNode* a, const GridNode* b) { return a->f_ - b->f_ > kCostTolerance; }
    static Cost get_priority(const GridNode* n) { return n->f_; }
    static void set_priority(GridNode* n, Cost value) { n->f_ = value; }

    [[nodiscard]] std::string to_string() const {
        std::ostringstream out;
        out << "(" << x() << "," << y() << ")"
            << "<-(" << (parent_ ? parent_->x() : -1) << "," << (parent_ ? parent_->y() : -1) << ")"
            << " g:" << g_ << " f:" << f_;
        return out.str();
    }
};

}  // namespace fudge
