// The fight chapters kept from the event bus: a header line when two creatures start
// fighting, a line for each one joining, exchanges counted, a summary line when a death ends
// it, timed on the simulation clock.
#pragma once

#include "ui/fight_chapters.h"

namespace gui {

extern chapters::Book fightBook;

// Subscribes the chapter keeping to the combat start, exchange and death events;
// calling it again keeps one connection each.
void connectFightChapters();

}  // namespace gui
