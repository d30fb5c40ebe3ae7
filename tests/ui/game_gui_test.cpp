#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "core/components.h"
#include "support/headless_imgui.h"
#include "support/small_world.h"
#include "ui/game_gui.h"
#include "ui/gui_state.h"
#include "world/world_state.h"

namespace {

using testsupport::SmallWorld;

entt::entity creature(float x, float y, const std::string& name) {
    const auto e = SmallWorld::place(x, y);
    registry.emplace<InfoComponent>(e).name = name;
    return e;
}

entt::entity item(const std::string& name) {
    const auto e = registry.create();
    registry.emplace<InfoComponent>(e).name = name;
    return e;
}

entt::entity bloodOn(float x, float y, const std::string& name) {
    const auto e = registry.create();
    registry.emplace<BloodComponent>(e);
    registry.emplace<InfoComponent>(e).name = name;
    registry.emplace<LocationComponent>(e);
    registry.patch<LocationComponent>(e, [&](LocationComponent& lc) {
        lc.x = x;
        lc.y = y;
    });
    return e;
}

TEST(Tooltip, ListsCreaturesWithAnimationDeathAndInventoryThenBlood) {
    SmallWorld world{5, 5};
    const auto fighter = creature(2, 2, "Ana Vel");
    registry.emplace<AnimationQueueComponent>(fighter).defaultAnimation.id = "combatant_default";
    registry.emplace<CombatantComponent>(fighter).isDead = true;
    registry.emplace<InventoryComponent>(fighter).items = {item("Buckler"), registry.create()};
    registry.emplace<ContainerComponent>(fighter).items = {item("Pebble")};
    creature(2, 2, "Janice");
    registry.emplace<TileComponent>(registry.create());  // unrelated
    bloodOn(2, 2, "Ana Vel");
    EXPECT_EQ(gui::tooltipTextForTile(SmallWorld::tile(2, 2)),
              "\u00b7Ana Vel (DefAnim:combatant_default) (Dead)\n--Buckler\n--Pebble\n\u00b7Janice\n\u00b7Ana Vel");
}

TEST(Tooltip, EmptyTileGivesNothingAndLoneBloodHasNoTrailingNewline) {
    SmallWorld world{5, 5};
    EXPECT_EQ(gui::tooltipTextForTile(SmallWorld::tile(0, 0)), "");
    bloodOn(1, 1, "Bo");
    EXPECT_EQ(gui::tooltipTextForTile(SmallWorld::tile(1, 1)), "\u00b7Bo");
    const auto bare = registry.create();
    EXPECT_EQ(gui::tooltipTextForTile(bare), "") << "a tile entity without a tile component";
}

TEST(InspectList, OutOfBoundsCacheListsNothing) {
    SmallWorld world{5, 5};
    const auto a = creature(3, 4, "A");
    gui::mouseClickTileLocationCache = {3, 4};
    EXPECT_EQ(gui::getListOfEntitiesOnTileAtMouseLocation(), std::vector<entt::entity>{a});
    for (const Vector2 outside : {Vector2{-1, -1}, Vector2{5, 0}, Vector2{0, 5}}) {
        gui::mouseClickTileLocationCache = outside;
        EXPECT_TRUE(gui::getListOfEntitiesOnTileAtMouseLocation().empty());
    }
    gui::mouseClickTileLocationCache = {-1, -1};
}

TEST(StatsWindow, NamesakesGetWindowsOfTheirOwn) {
    SmallWorld world{3, 3};
    const auto first = creature(0, 0, "Tam Oro");
    const auto second = creature(1, 0, "Tam Oro");
    const auto a = gui::statsWindowTitle(first);
    const auto b = gui::statsWindowTitle(second);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(0, a.find("###")), "Tam Oro") << "the visible title is the name";
    EXPECT_EQ(b.substr(0, b.find("###")), "Tam Oro");
}

// Frames of the body-status windows alone, on a display of the given size.
void statsFrames(int frames, ImVec2 display) {
    for (int i = 0; i < frames; ++i) {
        ImGui::Render();
        ImGui::GetIO().DisplaySize = display;
        ImGui::NewFrame();
        gui::showStatsWindows();
    }
}

ImRect windowRect(entt::entity creature) {
    const auto* window = ImGui::FindWindowByName(gui::statsWindowTitle(creature).c_str());
    return window ? window->Rect() : ImRect{};
}

TEST(StatsWindow, EachNewWindowOpensWhereItCanBeSeenAndAWindowReopensWhereItWas) {
    for (const ImVec2 display : {ImVec2{1280, 720}, ImVec2{800, 600}}) {
        SmallWorld world{3, 3};
        testsupport::HeadlessImGui imgui;
        std::vector<entt::entity> creatures;
        for (const char* name : {"Ana Holt", "Bo Rask", "Cy Dun"}) {
            creatures.push_back(creature(0, 0, name));
            registry.emplace<CombatantComponent>(creatures.back());
            gui::isEntityStatsWindowOpen[creatures.back()] = true;
            statsFrames(2, display);
        }
        const auto first = windowRect(creatures[0]);
        EXPECT_EQ((std::pair{first.Min.x, first.Min.y}), (std::pair{100.0f, 100.0f})) << display.x;
        for (std::size_t i = 1; i < creatures.size(); ++i) {
            const auto rect = windowRect(creatures[i]);
            EXPECT_LE(rect.Max.x, display.x + 1) << "window " << i << " starts off the display " << display.x;
            for (std::size_t j = 0; j < i; ++j) {
                const auto other = windowRect(creatures[j]);
                const bool apart = std::abs(rect.Min.x - other.Min.x) >= 30 || std::abs(rect.Min.y - other.Min.y) >= 30;
                EXPECT_TRUE(apart) << "window " << i << " hides behind window " << j << " on " << display.x;
            }
        }
        if (display.x >= 1280) {
            EXPECT_GE(windowRect(creatures[1]).Min.x, first.Max.x) << "side by side when there is room";
        }

        gui::isEntityStatsWindowOpen[creatures[0]] = false;
        statsFrames(2, display);
        gui::isEntityStatsWindowOpen[creatures[0]] = true;
        statsFrames(2, display);
        const auto reopened = windowRect(creatures[0]).Min;
        EXPECT_EQ((std::pair{reopened.x, reopened.y}), (std::pair{first.Min.x, first.Min.y})) << "reopened where it was";
        gui::isEntityStatsWindowOpen.clear();
    }
}

}  // namespace
