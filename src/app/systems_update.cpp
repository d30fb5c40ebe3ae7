/*
 * Advances each system by the same dt, the clock first, so tasks and combat follow it.
 */
#include "app/systems_update.h"

#include "combat/driver.h"
#include "services/time_system.h"
#include "tasks/worker_update.h"
#include "ui/fight_log.h"

void updateSystems(float dt) {
    timeSystem.update(dt);
    task_system::update(dt);
    combat::updateCombatants(dt);
    gui::advanceSimulatedClock(dt);
}
