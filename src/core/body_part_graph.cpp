/*
 * Stores each edge under both of its ends and can log the whole graph at debug level.
 */
#include "core/body_part_graph.h"

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

namespace game {

// The adjacency must already have an entry for both parts, as nothing is resized here.
void addEdge(BodyPartAdjacency& adjacency, BodyPart u, BodyPart v, int weight) {
    adjacency[static_cast<std::size_t>(u)].emplace_back(v, weight);
    adjacency[static_cast<std::size_t>(v)].emplace_back(u, weight);
}

// V must not exceed the number of entries.
void printGraph(const BodyPartAdjacency& adjacency, int V) {
    for (int u = 0; u < V; ++u) {
        SPDLOG_DEBUG("Node {} makes an edge with", magic_enum::enum_name(static_cast<BodyPart>(u)));
        for (const auto& [v, weight] : adjacency[static_cast<std::size_t>(u)]) {
            SPDLOG_DEBUG("\tNode {} with edge weight = {}", magic_enum::enum_name(v), weight);
        }
    }
}

}  // namespace game
