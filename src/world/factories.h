// Creature factories beyond the starting population.
#pragma once

#include <kelvaro_ecs/ecs.hpp>

namespace factories {

// A bear on a random tile; drawn from its sprite, it takes no part in fights.
entt::entity makeBear();
// A bear on tile (x, y).
entt::entity makeBear(int x, int y);

}  // namespace factories
