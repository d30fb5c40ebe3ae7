#include <gtest/gtest.h>

#include <string>

#include <imgui_internal.h>

#include "support/headless_imgui.h"
#include "ui/fight_log.h"
#include "ui/game_gui.h"
#include "ui/log_window.h"

namespace {

struct Drawn {
    float listHeight = 0;
    float logRoom = 0;
    float line = 0;  // a text line's height
    float spacing = 0;
};

// The controls in a window of the log window's first size, the Fights list unfolded.
Drawn drawControls() {
    Drawn drawn;
    testsupport::HeadlessImGui imgui;
    ImGui::GetIO().DisplaySize = {1280, 720};
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::Render();
        ImGui::NewFrame();
        testsupport::HeadlessImGui::beginWindow("log", gui::logWindowSize);
        ImGui::GetStateStorage()->SetInt(ImGui::GetID("Fights"), 1);
        gui::drawLogControls();
        drawn.logRoom = ImGui::GetContentRegionAvail().y;
        drawn.line = ImGui::GetTextLineHeight();
        drawn.spacing = ImGui::GetStyle().ItemSpacing.y;
        for (const auto* window : ImGui::GetCurrentContext()->Windows) {
            if (std::string(window->Name).find("FightsList") == std::string::npos) continue;
            drawn.listHeight = window->Size.y;
        }
        ImGui::End();
    }
    return drawn;
}

void fights(int count, int attackers) {
    gui::fightBook = {};
    int next = 100;
    for (int i = 0; i < count; ++i) {
        const gui::chapters::Fighter target{entt::entity(next++), "Garosa Holenhol the " + std::to_string(i)};
        for (int a = 0; a < attackers; ++a) {
            gui::chapters::startFight(gui::fightBook, {entt::entity(next++), "Lorawyn Holanwick " + std::to_string(a)},
                                      target, 0, 0);
        }
    }
}

// However many fights there were, the open list shows six of them and leaves the log below it
// room, so the chapter a click jumps to is in sight.
TEST(LogWindow, TheFightsListShowsSixRowsAndLeavesTheLogInSight) {
    for (const int count : {6, 40}) {
        fights(count, 1);
        const auto drawn = drawControls();
        EXPECT_GE(drawn.listHeight, 6 * drawn.line + 5 * drawn.spacing) << count << " fights: six rows in sight";
        EXPECT_GE(drawn.logRoom, 100.0f) << count << " fights: room left for the log";
    }
    gui::fightBook = {};
}

TEST(LogWindow, ALongMeleeTitleWrapsWithinTheList) {
    fights(2, 4);
    const auto title = gui::chapters::listLine(gui::fightBook.fights[0]);
    ASSERT_GT(title.size(), 80u) << title;
    const auto drawn = drawControls();
    EXPECT_GE(drawn.listHeight, 4 * drawn.line) << "two rows of two lines each";
    gui::fightBook = {};
}

}  // namespace
