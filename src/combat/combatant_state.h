// A combatant's condition: applying a rolled combat state with its replacements and
// recovery attempts, and re-deriving death, unconsciousness and falling from blood
// loss, pain and how long a state has lasted.
#pragma once

#include <string>

#include <kelvaro_ecs/ecs.hpp>

#include "core/vocabulary.h"

namespace game {

constexpr float MAX_BLOOD_LOSS = 20.0f;
constexpr float PAIN_FAINT_THRESHOLD = 10.0f;
constexpr float FALLING_DURATION = 1.0f;
constexpr float MAX_FLYING_DURATION = 5.0f;
constexpr float MAX_UNABLE_TO_BREATHE_DURATION = 10.0f;

constexpr double chanceToRecoverUnconscious = 0.5;
constexpr double chanceToRecoverUnableToBreathe = 0.5;
constexpr double chanceToRecoverOffBalance = 0.5;
constexpr double chanceToRecoverOnGround = 0.5;
constexpr double chanceToRecoverPinnedToWall = 0.5;

void attemptToApplyNewState(entt::entity combatant, CombatantState newState);
// Called after every resolved attack and every recovery action.
void recalibrateCombatantState(entt::entity combatant);
// Death's steps of recalibration, taken alone when the total blood loss is past
// MAX_BLOOD_LOSS: the vitals update calls it every frame, so a fighter bleeding out between
// turns dies when it happens. True when the combatant died (or was already dead).
bool dieIfBledOut(entt::entity combatant);
// Whether a total blood loss (the parts' losses summed in the order of the map) is past
// MAX_BLOOD_LOSS: dieIfBledOut's test.
inline bool bledOut(float totalBloodLoss) { return !(totalBloodLoss <= MAX_BLOOD_LOSS); }
// The name of the part's worst pain ("ACUTE_PAIN"), or empty text when it does not hurt.
std::string getPainStringForBodyPart(entt::entity combatant, BodyPart bodyPart);

}  // namespace game
