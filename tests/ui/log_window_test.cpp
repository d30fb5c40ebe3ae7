#include <gtest/gtest.h>

#include <string>

#include <imgui_internal.h>

#include "core/components.h"
#include "support/headless_imgui.h"
#include "support/small_world.h"
#include "ui/fight_log.h"
#include "ui/log_view.h"
#include "ui/log_window.h"
#include "world/world_state.h"

namespace {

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

struct Drawn {
    ImRect window;
    float contentHeight = 0;  // of all the rows
    float rowsShown = 0;      // one-line rows that fit the window's inside
};

// Frames of the Fights window alone, shown, on a 1280x720 display.
Drawn drawFightsWindow() {
    Drawn drawn;
    testsupport::HeadlessImGui imgui;
    ImGui::GetIO().DisplaySize = {1280, 720};
    gui::fightsWindowShown() = true;
    for (int frame = 0; frame < 3; ++frame) {
        ImGui::Render();
        ImGui::NewFrame();
        gui::showFightsWindow();
    }
    if (const auto* window = ImGui::FindWindowByName("Fights")) {
        drawn.window = window->Rect();
        drawn.contentHeight = window->ContentSize.y;
        const float row = ImGui::GetTextLineHeight() + ImGui::GetStyle().ItemSpacing.y;
        drawn.rowsShown = (window->InnerRect.GetHeight() + ImGui::GetStyle().ItemSpacing.y) / row;
    }
    gui::fightsWindowShown() = false;
    return drawn;
}

// However many fights there were, the Fights window shows six or more of them, beside the log
// window (which takes the bottom left) and inside the display.
TEST(LogWindow, TheFightsWindowShowsSixRowsBesideTheLog) {
    fights(40, 1);
    const auto drawn = drawFightsWindow();
    EXPECT_GE(drawn.rowsShown, 6.0f);
    EXPECT_GE(drawn.window.Min.x, 630.0f) << "right of the log window";
    EXPECT_LE(drawn.window.Max.x, 1280.0f);
    EXPECT_LE(drawn.window.Max.y, 720.0f);
    EXPECT_GE(drawn.window.Min.y, 450.0f) << "under the body-status windows";
    gui::fightBook = {};
}

TEST(LogWindow, ALongMeleeTitleWrapsWithinTheFightsWindow) {
    fights(2, 4);
    const auto title = gui::chapters::listLine(gui::fightBook.fights[0]);
    ASSERT_GT(title.size(), 80u) << title;
    const auto drawn = drawFightsWindow();
    EXPECT_GE(drawn.contentHeight, 4 * 13.0f) << "two rows of two lines each";
    EXPECT_LE(drawn.window.GetWidth(), gui::fightsWindowSize.x) << "the window keeps its width";
    gui::fightBook = {};
}

// The controls leave the log window most of its height for the log, and none of them runs past
// its right edge, with a filter's Clear button among them too.
TEST(LogWindow, TheControlsFitTheWindowAndLeaveTheLogInSight) {
    fights(40, 1);
    for (const char* search : {"", "Holanwick"}) {
        gui::logFilter.search = search;
        testsupport::HeadlessImGui imgui;
        for (int frame = 0; frame < 2; ++frame) {
            ImGui::Render();
            ImGui::NewFrame();
            testsupport::HeadlessImGui::beginWindow("log", {620, 260});
            gui::drawLogControls();
            EXPECT_LE(ImGui::GetItemRectMax().x, 620.0f) << "the Fights button, with search \"" << search << "\"";
            EXPECT_GE(ImGui::GetContentRegionAvail().y, 140.0f) << "room left for the log";
            ImGui::End();
        }
    }
    gui::logFilter = {};
    gui::fightBook = {};
}

// The fighters of a round gone by have left the world, but their lines are in the log.
TEST(LogWindow, TheCreatureListKeepsTheFightersOfEarlierRounds) {
    testsupport::SmallWorld world{3, 3};
    const auto now = registry.create();
    registry.emplace<InfoComponent>(now).name = "Cal Orm";
    registry.emplace<CombatantComponent>(now);
    gui::fightBook = {};
    gui::chapters::startFight(gui::fightBook, {entt::entity{900}, "Bo Rask"}, {entt::entity{901}, "Ana Holt"}, 0, 0);
    gui::chapters::startFight(gui::fightBook, {entt::entity{902}, "Dee Fen"}, {entt::entity{901}, "Ana Holt"}, 0, 0);
    gui::chapters::closeAll(gui::fightBook, "the next round");
    EXPECT_EQ(gui::creatureNames(), (std::vector<std::string>{"Ana Holt", "Bo Rask", "Cal Orm", "Dee Fen"}));
    gui::fightBook = {};
}

}  // namespace
