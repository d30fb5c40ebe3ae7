// The simulation's per-frame systems, run by the frame loop and by headless runs alike.
#pragma once

// Clock, workers, then combat; dt in seconds. Runs only while the game is not paused.
void updateSystems(float dt);
