// An undirected weighted graph over body parts: which part joins which, and how strongly.
#pragma once

#include <utility>
#include <vector>

#include "core/vocabulary.h"

namespace game {

// Indexed by the body part's value; each entry lists (neighbour, weight) in insertion order.
using BodyPartAdjacency = std::vector<std::vector<std::pair<BodyPart, int>>>;

void addEdge(BodyPartAdjacency& adjacency, BodyPart u, BodyPart v, int weight);
void printGraph(const BodyPartAdjacency& adjacency, int V);

}  // namespace game
