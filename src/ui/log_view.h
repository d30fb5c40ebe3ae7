// Drawing the message log: only the rows in sight are laid out, each with its coloured
// ranges, folded repeats and search matches. The view follows the newest line while it sits
// at the bottom; scrolled up, it stays put and a mark below tells how many lines came since.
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
// Lines shown by the filter that came since the view stopped following; 0 while it follows.
std::size_t unseenLines();
// Back to the newest line, following again, at the next drawing.
void followLog();
// The "new lines" mark: a button under the log while lines came out of sight; a click follows.
void drawNewLinesMark();
// The rows as last drawn, for the benchmark and tests.
const LogRows& logRows();

}  // namespace gui
