// The controls above the message log: the speed and replay lines, the save button, the
// creature and search filters, and the Fights window beside the log that jumps to each
// fight's header and takes the camera there.
#pragma once

#include <string>

#include <imgui.h>
#include <vector>

namespace gui {

// Names of the creatures in the world that can fight and of everyone in a fight chapter
// (those of earlier rounds too), sorted, each once.
std::vector<std::string> creatureNames();
// Draws the controls into the current window; they change `gui::logFilter` or jump the log.
void drawLogControls();

// The Fights window's first size: at 1280x720 it stands beside the log window, under the
// body-status windows, and shows ten one-line rows; a long title wraps.
inline const ImVec2 fightsWindowSize{620, 260};
// Whether the Fights window is shown (its button in the controls, or its close box, toggles it).
bool& fightsWindowShown();
// The list of fights, one row each (title wrapped), a click jumping the log to its header and
// gliding the camera to the fight.
void showFightsWindow();

}  // namespace gui
