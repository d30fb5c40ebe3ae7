/*
 * Gives the shell's shared state its start values; the configuration replaces the sizes before the
 * window opens.
 */
#include "app/app_state.h"

std::atomic<GameState> currentGameState{GameState::LOADING_SCREEN};
int screenWidth = 800;
int screenHeight = 600;
int gameWorldViewportWidth = 800;
int gameWorldViewportHeight = 500;

// Keyed by the values loadingStateIndex passes through.
const std::map<int, std::string> loadingStages = {
    {0, "Initializing AI"},
    {1, "Initializing Entities"},
    {2, "Generating World"},
    {3, "Initializing Humans"},
    {4, "Initializing Pathfinding"},
};
std::atomic<int> loadingStateIndex{0};

bool pauseGameWhenOutofFocus = true;

StepText worldGenCurrentStep;
