// The shell's process-wide state: game state, window and viewport sizes, and the
// loading-stage labels and step text shared with the background run.
#pragma once

#include <atomic>
#include <map>
#include <string>

#include "services/step_text.h"

enum class GameState : int { LOADING_SCREEN = 0, MAIN_GAME = 1 };

extern std::atomic<GameState> currentGameState;
extern int screenWidth;
extern int screenHeight;
extern int gameWorldViewportWidth;
extern int gameWorldViewportHeight;

extern const std::map<int, std::string> loadingStages;
extern std::atomic<int> loadingStateIndex;

extern bool pauseGameWhenOutofFocus;

// The world-generation detail text: written by the loading worker, read by the loading screen.
extern StepText worldGenCurrentStep;
