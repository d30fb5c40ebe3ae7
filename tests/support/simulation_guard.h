// Puts back every process-wide thing a headless run changes (world, content, combat
// tables, names, clock, timers, message log, pause flag), so later tests start clean.
#pragma once

#include <memory>

#include "combat/combatants.h"

namespace testsupport {

class SimulationGuard {
public:
    SimulationGuard();
    ~SimulationGuard();
    SimulationGuard(const SimulationGuard&) = delete;
    SimulationGuard& operator=(const SimulationGuard&) = delete;

private:
    struct NarrationTemplates;
    CombatTablesSnapshot tables_;
    std::unique_ptr<NarrationTemplates> templates_;
};

}  // namespace testsupport
