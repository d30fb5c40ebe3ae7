// Which inner parts (organs, bones, nerves, arteries) a wound of a type on a body part can
// reach, in the order they are tried, and the chance that each is damaged. Filled before main
// runs; the chances are content's to move (combat_rules.json), the candidates are not.
#pragma once

#include <map>
#include <vector>

#include "core/vocabulary.h"

namespace game {

using InjuryChances = std::map<BodyPart, std::map<WoundType, std::map<BreakableBodyPart, float>>>;

// Inner parts a wound of a type on a body part may damage, tried in order.
extern std::map<BodyPart, std::map<WoundType, std::vector<BreakableBodyPart>>> bodyPartToBreakableBodyPartMap;
// The chance that each of those candidates is damaged; no entry means never.
extern InjuryChances woundTypeToBreakableBodyPartInjuryChanceMap;
// The chances the game was built with.
extern const InjuryChances builtInInjuryChanceMap;

}  // namespace game
