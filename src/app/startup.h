// Start-up: the synchronous part on the main thread, and the background loading
// run (AI, systems, world, path-finding grid, starting population) behind the loading screen.
#pragma once

#include <atomic>
#include <optional>
#include <string>

namespace init {

// Log level, the check of everything the game reads, content and configuration, window, GUI,
// textures, names, tile hooks. Throws before any window when a check finds problems (each written
// to stderr) or when no window could be opened.
void base_init();
void loadTextures();
// The window, viewport and world sizes from the loaded configuration.
void loadConfigFileValues();
// Starts INIT then WORLD_GEN on the executor and returns at once; `loadingDone` is set by the completion step.
void startInitWithTaskflow(std::atomic<bool>& loadingDone);
// Blocks until a started background run has finished (shutdown must not race it).
void waitForLoading();
// The error of the first loading task that failed (each is logged); the game cannot be played on a
// partial world.
std::optional<std::string> loadingFailure();

}  // namespace init
