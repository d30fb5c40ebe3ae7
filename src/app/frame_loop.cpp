#include "app/frame_loop.h"

#include <fmt/format.h>
#include <imgui.h>
#include <raylib.h>
#include <spdlog/spdlog.h>

#include "app/app_state.h"
#include "app/content_watching.h"
#include "content/colors.h"
#include "content/logging.h"
#include "rlImGui.h"
#include "sim/fixed_step.h"
#include "sim/replay_session.h"
#include "sim/simulation.h"
#include "ui/animation_system.h"
#include "ui/content_refusal.h"
#include "ui/workbench_window.h"
#include "ui/frame_stats.h"
#include "ui/game_gui.h"
#include "ui/input.h"
#include "ui/tweening.h"
#include "ui/view_state.h"
#include "ui/world_render.h"
#include "world/world_state.h"

namespace {

std::string loadingText() {
    // An index without a label gives an empty one rather than an error, and the step text still
    // follows the colon.
    const auto stage = loadingStages.find(loadingStateIndex);
    return fmt::format("{}: {}", stage == loadingStages.end() ? "" : stage->second, worldGenCurrentStep.get());
}

// While the replay runs on to its next difference: ten simulated seconds a frame, paused there.
int runOnToNextDifference(sim::ReplaySession& replay) {
    constexpr int stepsPerFrame = 600;
    int steps = 0;
    for (; steps < stepsPerFrame && replay.seeking(); ++steps) replay.step();
    if (!replay.seeking() && !replay.noMoreDifferences() && !game::isPaused) {
        game::isPaused = true;
        SPDLOG_DEBUG("game::isPaused is now true");
    }
    return steps;
}

}  // namespace

void loadingScreenStateGameLoop() {
    BeginDrawing();
    ClearBackground({0, 0, 0, 255});
    rlImGuiBegin();
    ImGui::PushFont(uiFont12);

    const ImVec2 size{ImGui::GetFontSize() * 50, ImGui::GetFrameHeight() * 7};
    // Half the screen less half the panel: on a screen 800 wide, a font size of 12 makes the panel
    // 600 wide, starting at x = 100.
    const ImVec2 position{static_cast<float>(screenWidth / 2) - size.x / 2,
                          static_cast<float>(screenHeight / 2) - size.y / 2};
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::SetNextWindowPos(position, ImGuiCond_Always, {0, 0});
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(1.0f);
    ImGui::Begin("not important", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNavFocus);
    const auto text = loadingText();
    ImGui::SetCursorPosX((ImGui::GetWindowWidth() - ImGui::CalcTextSize(text.c_str()).x) * 0.5f);
    ImGui::TextColored({1, 1, 0, 1}, "%s", text.c_str());
    ImGui::ProgressBar(worldGenCurrentStep.progress(), {-1, 0});
    ImGui::End();
    ImGui::PopStyleVar();

    ImGui::PopFont();
    rlImGuiEnd();
    EndDrawing();
    init::endLogFrame();
}

void mainGameStateGameLoop() {
    live::takeDecisions();
    BeginDrawing();
    ClearBackground(graphics::backgroundColour());
    rlImGuiBegin();
    ImGui::PushFont(uiFont12);

    input::processInput();
    locationTweeningSystem.update(GetFrameTime() * 1000);
    animationSystem.update(GetFrameTime());
    systems::updateCameraTweening();
    const bool shouldPauseFromNoFocus = pauseGameWhenOutofFocus && !IsWindowFocused();
    int stepsRun = 0;
    if (const auto& replay = sim::activeReplay(); replay && replay->seeking()) {
        stepsRun = runOnToNextDifference(*replay);
    } else if (!shouldPauseFromNoFocus && !game::isPaused) {
        static sim::FixedStep fixedStep;
        const auto& replay = sim::activeReplay();
        stepsRun = fixedStep.advance(GetFrameTime(), sim::speedMultiplier);
        for (int steps = stepsRun; steps > 0; --steps) {
            if (replay && !replay->finished()) {
                replay->step();
            } else {
                sim::step(sim::stepSeconds);
            }
        }
    }
    frame_stats::record(GetFrameTime(), stepsRun);
    graphics::drawWorldMap(GetFrameTime());
    gui::showGUI();
    gui::content_refusal::draw();
    gui::workbench::draw();

    ImGui::PopFont();
    rlImGuiEnd();
    EndDrawing();
    init::endLogFrame();
}
