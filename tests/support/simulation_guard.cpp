#include "support/simulation_guard.h"

#include "combat/narration_templates.h"
#include "content/content.h"
#include "names/name_gen.h"
#include "sim/simulation.h"
#include "world/world_state.h"

namespace testsupport {

// Narration looks its templates up with the inserting subscript, so a fight can grow them.
struct SimulationGuard::NarrationTemplates {
    // Each member initializer copies a live table, so creating this struct takes the snapshot. A
    // further table needs both a member here and an assignment in the destructor.
    decltype(game::actionEventToStringOutputTemplateMap) actions = game::actionEventToStringOutputTemplateMap;
    decltype(game::woundTypeToStringOutputTemplateMap) wounds = game::woundTypeToStringOutputTemplateMap;
    decltype(game::breakableBodyPartToStringOutputTemplateMap) innerParts =
        game::breakableBodyPartToStringOutputTemplateMap;
    decltype(game::stateChangeToStringOutputTemplateMapPositive) entered =
        game::stateChangeToStringOutputTemplateMapPositive;
    decltype(game::stateChangeToStringOutputTemplateMapNegative) left = game::stateChangeToStringOutputTemplateMapNegative;
    decltype(game::messageMap) messages = game::messageMap;
};

SimulationGuard::SimulationGuard() : templates_{std::make_unique<NarrationTemplates>()} {}

SimulationGuard::~SimulationGuard() {
    game::actionEventToStringOutputTemplateMap = templates_->actions;
    game::woundTypeToStringOutputTemplateMap = templates_->wounds;
    game::breakableBodyPartToStringOutputTemplateMap = templates_->innerParts;
    game::stateChangeToStringOutputTemplateMapPositive = templates_->entered;
    game::stateChangeToStringOutputTemplateMapNegative = templates_->left;
    game::messageMap = templates_->messages;
    registry.clear();
    map.clear();
    worldWidth = 0;
    worldHeight = 0;
    init::clearContentTables();
    init::setAssetsDirectory("assets");
    name_gen::clearSyllables();
    sim::resetClocks();
    game::isPaused = false;
}

}  // namespace testsupport
