// The per-frame worker state machine: idle workers pick up tasks, moving workers
// walk a tile per move tick, arrived workers do their task, fighters take turns.
#pragma once

namespace task_system {

// dt in seconds; runs only while the game is not paused.
void update(float dt);

}  // namespace task_system
