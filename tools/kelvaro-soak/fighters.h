// Fighters for the soak run: the same records as the starting population's fighters,
// placed at random tiles of the world (in the cave world, on its largest cave's floor).
#pragma once

#include <vector>

#include <kelvaro_ecs/ecs.hpp>

namespace soak {

// `count` fighters on tiles drawn from the shared generator (x then y for each).
std::vector<entt::entity> placeFighters(int count);

}  // namespace soak
