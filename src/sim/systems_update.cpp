/*
 * Steps the simulation's systems once per call, passing each the same dt.
 */
#include "sim/systems_update.h"

#include "combat/driver.h"
#include "services/time_system.h"
#include "tasks/worker_update.h"

void updateSystems(float dt) {
    timeSystem.update(dt);
    task_system::update(dt);
    combat::updateCombatants(dt);
}
