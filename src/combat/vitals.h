// The per-frame vitals of a living combatant: state durations count up, open wounds
// bleed, and now and then a bleeding combatant leaves a blood splatter on its tile.
#pragma once

#include <kelvaro_ecs/ecs.hpp>

#include "core/combat_rules.h"

namespace combat {

// Seconds since the last blood splatter, shared by every combatant; the combat driver
// advances it once per frame before the vitals of the combatants are updated.
extern float bloodLossTimer;

}  // namespace combat

namespace game {

void updateCombatantVitals(entt::entity combatant, float delta);

// The parts of a frame's vitals that only accumulate, shared with the combat driver's quiet
// steps (driver.h), which add the very same amounts.
inline void lastLonger(float& stateDuration, float delta) { stateDuration += delta; }
inline float bleedingPerStep(float ratePerSecond, float delta) { return ratePerSecond * delta; }
inline void bleed(float& bloodLost, float ratePerSecond, float delta) { bloodLost += bleedingPerStep(ratePerSecond, delta); }
inline bool bloodSplatterDue(float bloodLossTimer) { return bloodLossTimer >= combatRules.bloodSplatterInterval; }

}  // namespace game
