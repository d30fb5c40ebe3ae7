// The cave world's opponent rule: a free fighter seeks the nearest opponent by path length,
// preferring one nobody else has engaged, so a cave holds several duels at once.
#pragma once

#include <kelvaro_ecs/ecs.hpp>

namespace combat {

// On in the cave world, set with the world's kind; off keeps the open floor's rule
// (game::findCombatantinRange) exactly.
extern bool seekOpponentsByPath;

// The opponent `fighter` goes for. A fighter that is not idle and still has a living target
// keeps the first of them. Otherwise: among the other living attackers it can walk to, the
// nearest by path length (tiles walked, a diagonal step counting one, as a walker advances)
// among those nobody else has engaged, ties in the registry's order; when every one is
// engaged, the nearest engaged one, so a fight may come to a fighter already busy. An
// opponent is engaged when it or someone targeting it has a living target other than
// `fighter`. Null when no living opponent can be reached.
entt::entity nearestOpponentByPath(entt::entity fighter);

// Whether nearestOpponentByPath(fighter) finds anyone, without measuring paths: an opponent it
// can walk to at all. Fighters waiting for their turn to be sent off ask this every step.
bool hasOpponentByPath(entt::entity fighter);

}  // namespace combat
