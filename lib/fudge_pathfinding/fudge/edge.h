// One successor of a node: where it leads and what the step costs.
#pragma once

namespace fudge {

// A plain value: searches make and drop thousands of them.
template <typename Node, typename Cost>
class Edge {
public:
    Edge(const Node& from, const Node& to, Cost cost) : from_(from), to_(to), cost_(cost) {}

    Node from_;
    Node to_;
    Cost cost_;
};

}  // namespace fudge
