// Watching the content while the game runs (`kelvaro --watch`, or "watch_content" in
// config.json): the watcher starts once the content is loaded, and its decisions are taken
// between two frames, each accepted change swapped in, logged and compared in the Workbench
// with the content before it, each refused one shown.
#pragma once

#include <chrono>

namespace live {

// How long a burst of saves must have been quiet before it is checked.
inline constexpr std::chrono::milliseconds settleTime{100};

// Starts watching when the command line or the configuration asks for it (never during a
// replay, which plays the content it was recorded on). Throws naming what cannot be watched.
void startWatchingIfAsked(bool commandLine);
void stopWatching();
[[nodiscard]] bool watching();

// Between two frames: takes what the watcher has decided since the last frame.
void takeDecisions();

// Every table that holds a copy of content read again from the documents just swapped in.
void rereadContentCaches();

}  // namespace live
