#include "ui/message_log.h"

#include "services/events.h"

namespace gui {

const std::string output =
    "Welcome to a combat simulator prototype.\n"
    "These humans will fight on their own without needing any intervention on your part.\n"
    "[color:255:255:255]Right Mouse[/color] on human -> [color:255:255:255]Inspect[/color] -> click human name to "
    "open a window with detailed body part information.\n"
    "Press space to [color:000:255:000]pause or unpause[/color] the game.\n"
    "Use the [color:000:255:000]WASD keys or middle mouse button[/color] to pan the camera.\n"
    "Press [color:000:255:000]mouse wheel[/color] to zoom in or out.\n"
    "The details of each combat step are shown in this message window!\n";

// Must stay below `output`: globals in one file are initialised from top to bottom, and this one
// reads it.
std::vector<util::TextLogEntry> textLog{util::processText(output)};
bool updateTextLogScroll = false;

namespace {

std::size_t rewrites = 0;

}  // namespace

void appendToLog(const std::string& taggedText, bool scroll) {
    textLog.push_back(util::processText(taggedText));
    // A false `scroll` leaves an earlier request standing until drawTextLog clears it.
    if (scroll) updateTextLogScroll = true;
}

void replaceLogEntry(std::size_t entry, const std::string& taggedText) {
    if (entry >= textLog.size()) return;
    textLog[entry] = util::processText(taggedText);
    ++rewrites;
}

std::size_t logRewrites() { return rewrites; }

namespace {

void appendNarration(const event::NarrationEvent& line) { appendToLog(line.taggedText, line.scroll); }

}  // namespace

void connectMessageLog() { event::dispatcher.sink<event::NarrationEvent>().connect<&appendNarration>(); }

}  // namespace gui
