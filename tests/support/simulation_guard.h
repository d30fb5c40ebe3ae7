// Puts back every process-wide thing a headless run changes (world, content, combat
// tables, names, clock, timers, pause flag), so later tests start clean; the GUI's message log
// has its own guard (support/message_log_guard.h).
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
