// Start-up: the synchronous part on the main thread, and the background loading
// run (AI, systems, world, path-finding grid, starting population) behind the loading screen.
#pragma once

#include <atomic>

namespace init {

// Log level, content and configuration, window, GUI, textures, names, tile hooks.
void base_init();
void loadTextures();
// The window, viewport and world sizes from the loaded configuration.
void loadConfigFileValues();
// Starts INIT then WORLD_GEN on the executor and returns at once; `loadingDone` is set by the completion step.
void startInitWithTaskflow(std::atomic<bool>& loadingDone);
// Blocks until a started background run has finished (shutdown must not race it).
void waitForLoading();
// True when world generation failed: the game cannot be played on a partial map.
bool worldGenerationFailed();

}  // namespace init
