// Walking along paths from the world's path queries (the cave world): the path is kept on the
// worker and searched again only when the goal moves or the next tile has become impassable.
#pragma once

#include <vector>

#include <fudge/coord.h>
#include <kelvaro_ecs/ecs.hpp>

namespace task_system {

// The worker's remaining single-tile steps towards `goal`; the next step is at the back.
struct WalkPath {
    fudge::Coord goal{-1, -1};
    std::vector<fudge::Coord> steps;
};

// On in the cave world; off keeps the straight step of the open floor.
void setPathWalking(bool enabled);
bool pathWalking();

// The jump points of a path (goal first, start excluded) as single-tile steps from `start`,
// the next step at the back.
std::vector<fudge::Coord> expandJumpPoints(fudge::Coord start, const std::vector<fudge::Coord>& jumpPoints);

// Moves the worker one tile along its path to the task's goal; false when the goal cannot be
// reached, or when the worker already stands on it (walking onto a dead opponent is arriving),
// after which the caller ends the task.
bool stepAlongPath(entt::entity worker);

}  // namespace task_system
