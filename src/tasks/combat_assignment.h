// The task side of the combat driver: an attacker sent to seek out combat gets a walk to
// the tile east of its opponent; a combatant that cannot attack loses its tasks.
#pragma once

#include "services/events.h"

namespace task_system {

// Replaces the attacker's queue with a seek-out-combat task to the tile east of the target.
void assignSeekOutCombat(const event::SeekOutCombatEvent& seek);
void standDown(const event::CannotAttackEvent& event);

}  // namespace task_system
