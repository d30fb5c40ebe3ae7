// The shell's process-wide state: game state, window and viewport sizes, the
// loading-stage labels shared with the background run, the camera and the atlas.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include <raylib.h>

struct ImFont;

enum class GameState : int { LOADING_SCREEN = 0, MAIN_GAME = 1 };

extern std::atomic<GameState> currentGameState;
extern int screenWidth;
extern int screenHeight;
extern int gameWorldViewportWidth;
extern int gameWorldViewportHeight;

extern const std::map<int, std::string> loadingStages;
extern std::atomic<int> loadingStateIndex;

extern Camera2D camera;
extern Texture2D spriteAtlas;
extern RenderTexture2D gameWorldViewPort;

extern bool pauseGameWhenOutofFocus;
extern bool debugRenderWindowShowing;
extern bool isMouseDragStarted;
extern Vector2 mouseDragStartedCoords;
extern Vector2 mouseDragEndedCoords;

extern ImFont* uiFont12;
extern Font font;

// The world-generation detail text: written by the loading worker, read by the loading screen.
class StepText {
public:
    void set(std::string text);
    [[nodiscard]] std::string get() const;

private:
    mutable std::mutex mutex_;
    std::string text_;
};
extern StepText worldGenCurrentStep;
