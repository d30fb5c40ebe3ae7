#include <gtest/gtest.h>

#include <string>

#include "support/headless_imgui.h"
#include "ui/fight_log.h"
#include "ui/log_window.h"

namespace {

// However many fights there were, the open list leaves the log below it most of the window,
// so the chapter a click jumps to is in sight.
TEST(LogWindow, AnOpenFightsListLeavesTheLogInSight) {
    gui::fightBook = {};
    for (int i = 0; i < 40; ++i) {
        gui::chapters::startFight(gui::fightBook, {entt::entity(100 + 2 * i), "Ana " + std::to_string(i)},
                                  {entt::entity(101 + 2 * i), "Bo " + std::to_string(i)}, 0, 0);
    }
    testsupport::HeadlessImGui imgui;
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::Render();
        ImGui::NewFrame();
        testsupport::HeadlessImGui::beginWindow("log", {620, 260});
        ImGui::GetStateStorage()->SetInt(ImGui::GetID("Fights"), 1);  // the list unfolded
        gui::drawLogControls();
        EXPECT_GE(ImGui::GetContentRegionAvail().y, 100.0f) << "room left for the log";
        ImGui::End();
    }
    gui::fightBook = {};
}

}  // namespace
