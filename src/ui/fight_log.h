// The fight chapters kept from the event bus: a header line when two creatures start
// fighting (rewritten as others join), a line for each one joining, exchanges counted, the
// outcome when a death ends it, timed on the simulation clock.
#pragma once

#include <string>

#include "ui/fight_chapters.h"

namespace gui {

extern chapters::Book fightBook;

// Subscribes the chapter keeping to the combat start, exchange and death events;
// calling it again keeps one connection each.
void connectFightChapters();
// The fighters leave as `whatBegins` ("the next round") begins: each open chapter ends with a line.
void closeFightChapters(const std::string& whatBegins);

}  // namespace gui
