// A weighted grid as a search space: 8- or 4-connected steps, cost = neighbour weight times step length.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <string>
#include <vector>

#include "binary_heap.h"
#include "coord.h"
#include "grid_node_array.h"
#include "hot_queue.h"
#include "map.h"
#include "search_stats.h"
#include "vertex_matrix.h"

namespace fudge {

template <typename Cost>
class GridMap : public Map<Coord, Cost> {
public:
    using Node = GridNode<Cost>;
    using EdgeType = Edge<Coord, Cost>;
    using OpenList = HotQueue<Node*, Cost, BinaryHeap<Node*, Cost, Node>>;

    // Deliberately not the square root of two: path costs and the heuristic both use this factor.
    static constexpr Cost kStraightEdgeWeight = 1.0;
    static constexpr Cost kDiagonalEdgeWeight = 1.4143;

    GridMap(int w, int h, const std::vector<Cost>& matrix, bool enable_diagonal)
        : vertex_matrix_(w, h, matrix), node_array_(w, h), enable_diagonal_(enable_diagonal) {
        // The constructor of the array only stores its size; reset() allocates the storage, so it
        // must run before any node() call.
        node_array_.reset();
    }

    static int x(const Coord& c) { return c.first; }
    static int y(const Coord& c) { return c.second; }

    // Length of the shortest 8-connected route on an empty grid of weight 1. The variable straight
    // counts the diagonal steps: from (0,0) to (5,2) it is 2, giving 2 * 1.4143 + 3 = 5.8286. Cell
    // weights below 1 can make real routes cheaper than this estimate.
    static Cost diagonal_distance(const Coord& a, const Coord& b) {
        const int dx = std::abs(x(b) - x(a));
        const int dy = std::abs(y(b) - y(a));
        const int straight = std::min(dx, dy);
        return straight * kDiagonalEdgeWeight + (std::max(dx, dy) - straight);
    }

    // Only defined for neighbouring cells.
    static Cost edge_weight(const Coord& a, const Coord& b) {
        const int steps = std::abs(x(b) - x(a)) + std::abs(y(b) - y(a));
        // For neighbours, a sum of 2 means both axes changed by one, which is a diagonal step.
        if (steps == 2) {
            return kDiagonalEdgeWeight;
        }
        if (steps != 1) {
            assert(0);
        }
        return kStraightEdgeWeight;
    }

    // Neighbours in a fixed order, including those off the grid; x grows eastward, y southward.
    static std::array<Coord, 8> coord_8_neighbors(const Coord& c) {
        const int cx = x(c);
        const int cy = y(c);
        return {Coord{cx - 1, cy - 1}, Coord{cx, cy - 1}, Coord{cx + 1, cy - 1}, Coord{cx - 1, cy},
                Coord{cx + 1, cy},     Coord{cx - 1, cy + 1}, Coord{cx, cy + 1}, Coord{cx + 1, cy + 1}};
    }
    static std::array<Coord, 4> coord_4_neighbors(const Coord& c) {
        const int cx = x(c);
        const int cy = y(c);
        return {Coord{cx, cy - 1}, Coord{cx - 1, cy}, Coord{cx + 1, cy}, Coord{cx, cy + 1}};
    }

    // The map as it was made, for another search: nodes unexplored, the open list empty.
    void start_new_search() {
        node_array_.reset();
        open_list_.reset();
        stats_ = {};
    }

    // Coordinates must lie on the grid, as the index is not range-checked. The first access
    // creates the default record.
    Node& node(const Coord& c) { return node_array_.at(x(c), y(c)); }

    // An untouched node reports the default -1, so callers test is_node_unexplored before
    // comparing costs.
    Cost current_cost(const Coord& n) override { return node(n).g_; }

    std::vector<EdgeType> edges(const Coord& n) override {
        std::vector<EdgeType> result;
        edges(n, result);
        return result;
    }
    void edges(const Coord& n, std::vector<EdgeType>& result) override {
        result.clear();
        result.reserve(8);
        if (enable_diagonal_) {
            add_passable_neighbours(result, n, coord_8_neighbors(n));
        } else {
            add_passable_neighbours(result, n, coord_4_neighbors(n));
        }
    }

    bool nodes_equal(const Coord& a, const Coord& b) override { return a == b; }
    bool open_node_available() override { return !open_list_.is_empty(); }
    bool is_node_unexplored(const Coord& n) override { return node(n).state_ == NodeState::unexplored; }
    bool is_node_open(const Coord& n) override { return node(n).state_ == NodeState::open; }

    void open_node(const Coord& n, Cost g, Cost h, const Coord& parent) override {
        push_open(n, g, h, parent);
        ++stats_.nodes_opened;
    }

    // A closed node has left the queue, so it is inserted again rather than having its priority
    // raised.
    void reopen_node(const Coord& n, Cost g, Cost h, const Coord& parent) override {
        push_open(n, g, h, parent);
        ++stats_.nodes_reopened;
    }

    // The queue must not be empty; check open_node_available first.
    Coord take_out_top_node() override {
        Node* top = open_list_.remove_front();
        top->state_ = NodeState::closed;
        ++stats_.nodes_closed;
        return top->c_;
    }

    // The node must already be in the queue. f_ is not written here: the new priority goes through
    // the queue, which has to reposition the node as it changes.
    void increase_node_priority(const Coord& n, Cost g, Cost h, const Coord& parent) override {
        Node& target = node(n);
        target.parent_ = &node(parent);
        target.g_ = g;
        open_list_.increase_priority(&target, g + h);
        ++stats_.nodes_priority_increased;
    }

    // From n back towards the root (which is its own parent), excluding the root.
    std::vector<Coord> get_path(const Coord& n) override {
        std::vector<Coord> path;
        Node* p = &node(n);
        // Coordinates are compared, and the loop relies on the start having been opened with
        // itself as parent. For a route A, B, C it returns C, B.
        while (p->parent_->c_ != p->c_) {
            path.push_back(p->c_);
            p->state_ = NodeState::result;
            p = p->parent_;
        }
        node(n).state_ = NodeState::goal;
        // Written last, so when n is itself the start the path is empty and the cell ends up
        // marked as start.
        p->state_ = NodeState::start;
        return path;
    }

    // Statistics, then one character per cell: walls 'x', otherwise the node's search state.
    [[nodiscard]] std::string to_string() const {
        std::string text = stats_.to_string() + "\n";
        for (int row = 0; row < node_array_.h_; ++row) {
            for (int col = 0; col < node_array_.w_; ++col) {
                const Coord c{col, row};
                // The cast truncates towards zero, so a fractional weight such as -0.5 is not
                // drawn as a wall.
                text += static_cast<int>(vertex_matrix_.weight(c)) < 0 ? 'x' : state_char(node_array_.at(col, row).state_);
            }
            text += '\n';
        }
        return text;
    }

    const VertexMatrix<Cost> vertex_matrix_;
    SearchStats stats_;
    GridNodeArray<Cost> node_array_;
    // Holds raw pointers into node_array_, so resetting that array would leave them dangling.
    OpenList open_list_;
    bool enable_diagonal_;

private:
    template <std::size_t N>
    void add_passable_neighbours(std::vector<EdgeType>& result, const Coord& n, const std::array<Coord, N>& neighbours) {
        for (const Coord& m : neighbours) {
            if (vertex_matrix_.is_passable(m)) {
                // The weight of the entered cell is charged, never that of the cell being left: a
                // diagonal step into weight 3 costs 3 * 1.4143 = 4.2429.
                result.emplace_back(n, m, vertex_matrix_.weight(m) * edge_weight(n, m));
            }
        }
    }

    void push_open(const Coord& n, Cost g, Cost h, const Coord& parent) {
        Node& target = node(n);
        target.parent_ = &node(parent);
        target.g_ = g;
        // Set before the insert, because the heap orders nodes by f_ while placing them.
        target.f_ = g + h;
        open_list_.insert(&target);
        target.state_ = NodeState::open;
    }

    static char state_char(NodeState state) {
        static constexpr char kChars[] = {' ', 'o', '-', '@', 'S', 'G', '?', '?'};
        // The state's numeric value is the index, so the table must follow the order of NodeState;
        // the mask keeps the index within its eight entries.
        return kChars[static_cast<unsigned>(state) & 7u];
    }
};

}  // namespace fudge
