#include "app/app_state.h"

std::atomic<GameState> currentGameState{GameState::LOADING_SCREEN};
int screenWidth = 800;
int screenHeight = 600;
int gameWorldViewportWidth = 800;
int gameWorldViewportHeight = 500;

const std::map<int, std::string> loadingStages = {
    {0, "Initializing AI"},
    {1, "Initializing Entities"},
    {2, "Generating World"},
    {3, "Initializing Humans"},
    {4, "Initializing Pathfinding"},
};
std::atomic<int> loadingStateIndex{0};

Camera2D camera = {};
Texture2D spriteAtlas = {};
RenderTexture2D gameWorldViewPort = {};

bool pauseGameWhenOutofFocus = true;
bool debugRenderWindowShowing = false;
bool isMouseDragStarted = false;
Vector2 mouseDragStartedCoords = {-1, -1};
Vector2 mouseDragEndedCoords = {-1, -1};

ImFont* uiFont12 = nullptr;
Font font = {};

StepText worldGenCurrentStep;

void StepText::set(std::string text) {
    std::lock_guard lock{mutex_};
    text_ = std::move(text);
}

std::string StepText::get() const {
    std::lock_guard lock{mutex_};
    return text_;
}
