// Drawing the message log: only the rows in sight are laid out, each with its coloured
// ranges, folded repeats and search matches; follows the newest line when asked to.
#pragma once

#include <cstddef>

#include "ui/log_rows.h"

namespace gui {

// What the log window shows of `gui::textLog`; an empty filter is the live log.
extern LogFilter logFilter;

// Draws `gui::textLog` through `logFilter` into the current window or child region.
void drawTextLog();
// Shows the whole log from the given entry on; new lines no longer pull the view down
// until it is scrolled back to the bottom.
void jumpToLogEntry(std::size_t entry);
// The rows as last drawn, for the benchmark and tests.
const LogRows& logRows();

}  // namespace gui
