// The generic A* driver over any Map; closed nodes are reopened when a cheaper route turns up.
#pragma once

#include <vector>

#include "map.h"

namespace fudge {

// Returns the path from the goal back towards the start (start excluded), or empty when none.
template <typename Node, typename Cost, typename Heuristic>
std::vector<Node> astar_search(Map<Node, Cost>& map, const Node& start, const Node& goal, Heuristic heuristic) {
    map.open_node(start, 0, heuristic(start, goal), start);
    std::vector<Edge<Node, Cost>> edges;
    while (map.open_node_available()) {
        const Node current = map.take_out_top_node();
        if (map.nodes_equal(current, goal)) {
            return map.get_path(current);
        }
        map.edges(current, edges);
        for (const auto& edge : edges) {
            const Cost g = map.current_cost(current) + edge.cost_;
            const Cost h = heuristic(edge.to_, goal);
            if (map.is_node_unexplored(edge.to_)) {
                map.open_node(edge.to_, g, h, current);
            } else if (map.cost_less(g, map.current_cost(edge.to_))) {
                if (map.is_node_open(edge.to_)) {
                    map.increase_node_priority(edge.to_, g, h, current);
                } else {
                    map.reopen_node(edge.to_, g, h, current);
                }
            }
        }
    }
    return {};
}

}  // namespace fudge
