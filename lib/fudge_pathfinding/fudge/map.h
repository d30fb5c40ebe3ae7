// The abstract search space that the A* driver works against.
#pragma once

#include <vector>

#include "edge.h"
#include "tolerance.h"

namespace fudge {

template <typename Node, typename Cost>
class Map {
public:
    virtual ~Map() = default;

    virtual Cost current_cost(const Node& n) = 0;
    virtual std::vector<Edge<Node, Cost>> edges(const Node& n) = 0;
    // The same edges into `out` (emptied first), which a search reuses for every node it expands.
    virtual void edges(const Node& n, std::vector<Edge<Node, Cost>>& out) { out = edges(n); }
    virtual bool nodes_equal(const Node& a, const Node& b) = 0;
    virtual bool open_node_available() = 0;
    virtual bool is_node_unexplored(const Node& n) = 0;
    virtual bool is_node_open(const Node& n) = 0;
    virtual void open_node(const Node& n, Cost g, Cost h, const Node& parent) = 0;
    virtual void reopen_node(const Node& n, Cost g, Cost h, const Node& parent) = 0;
    virtual Node take_out_top_node() = 0;
    virtual void increase_node_priority(const Node& n, Cost g, Cost h, const Node& parent) = 0;
    virtual std::vector<Node> get_path(const Node& n) = 0;

    // Costs within the tolerance count as equal; integer costs compare exactly.
    virtual bool cost_greater(double a, double b) { return a - b > kCostTolerance; }
    // Costs 1.0 and 1.000005 differ by 5e-6, so neither cost_less nor cost_greater holds and they
    // count as equal.
    virtual bool cost_less(double a, double b) { return a - b < -kCostTolerance; }
    virtual bool cost_greater(float a, float b) { return a - b > kCostTolerance; }
    virtual bool cost_less(float a, float b) { return a - b < -kCostTolerance; }
    // The overload follows the argument types, so both costs must have the same type; mixing int
    // or float with double is ambiguous. Overriding one overload in a derived class hides the
    // others there.
    virtual bool cost_greater(int a, int b) { return a - b > 0; }
    virtual bool cost_less(int a, int b) { return a - b < 0; }
};

}  // namespace fudge
