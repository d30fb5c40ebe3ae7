// One successor of a node: where it leads and what the step costs.
#pragma once

namespace fudge {

template <typename Node, typename Cost>
class Edge {
public:
    Edge(const Node& from, const Node& to, Cost cost) : from_(from), to_(to), cost_(cost) {}
    virtual ~Edge() = default;

    Node from_;
    Node to_;
    Cost cost_;
};

}  // namespace fudge
