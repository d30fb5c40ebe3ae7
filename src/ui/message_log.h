// The message log: every narrated line, oldest first, and the request to scroll to the newest.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/rich_text.h"

namespace gui {

extern const std::string output;  // the welcome text, the log's first entry
extern std::vector<util::TextLogEntry> textLog;
extern bool updateTextLogScroll;

// Parses a tagged line, appends it, and asks the log view to follow it.
void appendToLog(const std::string& taggedText, bool scroll = true);
// Rewrites an entry already in the log (a chapter's header when someone joins); out of range, nothing.
void replaceLogEntry(std::size_t entry, const std::string& taggedText);
// How many entries have been rewritten so far, so a view knows to lay the log out again.
std::size_t logRewrites();

// Appends every narration line published on the event bus; connecting again keeps one connection.
void connectMessageLog();

}  // namespace gui
