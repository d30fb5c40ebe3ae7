// The simulation's per-frame systems, run by every step of the simulation.
#pragma once

// Clock, workers, then combat; dt in seconds. Runs only while the game is not paused.
void updateSystems(float dt);
