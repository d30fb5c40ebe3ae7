// One combat turn of a fighter against the adjacent opponent: an attack resolved
// and narrated, a recovery from a state, or nothing for actions that only counter.
#pragma once

#include <functional>

#include <kelvaro_ecs/ecs.hpp>

#include "core/vocabulary.h"

namespace game {

void handleOneTurnCombatForTwoEntities(ActionEvent action, entt::entity attacker, entt::entity defender);

// Told of every turn once it has taken effect, with the attack's result (the default
// result for a turn that resolved no attack). The game leaves it empty; the arena counts
// counters and fumbles with it.
using TurnObserver = std::function<void(ActionEvent action, entt::entity attacker, entt::entity defender,
                                        const ActionEventResult& result)>;
extern TurnObserver turnObserver;

}  // namespace game
