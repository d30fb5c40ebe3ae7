// Drawing the message log: every entry with its coloured ranges, wrapped, following the
// newest line when asked to.
#pragma once

namespace gui {

// Draws `gui::textLog` into the current window or child region.
void drawTextLog();

}  // namespace gui
