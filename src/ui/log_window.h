// The controls above the message log: the save button, the creature and search filters,
// and the collapsible list of fights that jumps to each one's header.
#pragma once

#include <string>
#include <vector>

namespace gui {

// Names of the creatures in the world that can fight, sorted, each once.
std::vector<std::string> creatureNames();
// Draws the controls into the current window; they change `gui::logFilter` or jump the log.
void drawLogControls();

}  // namespace gui
