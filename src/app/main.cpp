// Kelvaro: start-up, then one frame of the current game state until the window closes.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <raylib.h>
#include <spdlog/spdlog.h>

#include "app/app_state.h"
#include "app/frame_loop.h"
#include "app/startup.h"
#include "rlImGui.h"

int main() {
    static std::atomic<bool> loadingStarted{false};
    static std::atomic<bool> loadingDone{false};

    try {
        init::base_init();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Kelvaro could not start: %s\n", e.what());
        return EXIT_FAILURE;
    }
    SetTargetFPS(60);
    try {
        while (!WindowShouldClose()) {
            if (currentGameState == GameState::MAIN_GAME) {
                if (init::worldGenerationFailed()) {
                    SPDLOG_ERROR("World generation failed (see the error above); there is no world to play in.");
                    return EXIT_FAILURE;
                }
                mainGameStateGameLoop();
            } else if (!loadingStarted) {
                init::startInitWithTaskflow(loadingDone);
                loadingStarted = true;
            } else if (!loadingDone) {
                loadingScreenStateGameLoop();
            }
        }
    } catch (const std::exception& e) {
        SPDLOG_ERROR("Exception caught: {}", e.what());
        init::waitForLoading();
        return EXIT_FAILURE;
    }
    init::waitForLoading();
    rlImGuiShutdown();
    CloseWindow();
    return 0;
}
