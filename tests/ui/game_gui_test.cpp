#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include <nlohmann/json.hpp>

#include "content/gui_settings.h"
#include "core/components.h"
#include "support/headless_imgui.h"
#include "support/small_world.h"
#include "ui/game_gui.h"
#include "ui/gui_state.h"
#include "world/world_state.h"

namespace {

using testsupport::SmallWorld;

// Stands on the map and has a name, but nothing else is added; tests that need a combatant or an
// inventory emplace it themselves.
entt::entity creature(float x, float y, const std::string& name) {
    const auto e = SmallWorld::place(x, y);
    registry.emplace<InfoComponent>(e).name = name;
    return e;
}

// Has a name but no place on the map, so it can reach a tooltip only through whoever carries it.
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
    // Writing the place through patch fires entt's update signal, with x and y already set when
    // its listeners run. A plain assignment would fire none.
    registry.patch<LocationComponent>(e, [&](LocationComponent& lc) {
        lc.x = x;
        lc.y = y;
    });
    return e;
}

// Without a setting the tooltip is the listing, letter for letter: a middle dot before each
// creature and blood pool, the default animation, "(Dead)", "--" before each thing carried.
TEST(Tooltip, ByDefaultTheListingNamesEachCreatureItsAnimationItsItemsAndEachPool) {
    SmallWorld world{5, 5};
    ASSERT_EQ(gui::tooltipStyle, init::TooltipStyle::LISTING);
    ASSERT_EQ(init::readGuiSettings(nlohmann::json::object()).tooltip, init::TooltipStyle::LISTING);
    const auto ulf = creature(2, 2, "Ulf");
    registry.emplace<AnimationQueueComponent>(ulf).defaultAnimation.id = "combatant_dead";
    registry.emplace<CombatantComponent>(ulf).isDead = true;
    registry.emplace<InventoryComponent>(ulf).items = {item("buckler"), registry.create(), item("buckler")};
    registry.emplace<ContainerComponent>(ulf).items = {item("pebble")};
    registry.emplace<AnimationQueueComponent>(creature(2, 2, "Bear")).defaultAnimation.id = "bear_idle";
    creature(2, 2, "Janice");
    bloodOn(2, 2, "blood");
    bloodOn(2, 2, "blood");
    const auto water = registry.create();
    registry.emplace<InfoComponent>(water).name = "puddle";
    registry.get<TileComponent>(SmallWorld::tile(2, 2)).liquidsOnTile.push_back(water);  // no blood: not listed
    bloodOn(1, 1, "Bo's blood");
    struct Case {
        entt::entity tile;
        const char* listing;
    };
    const Case cases[] = {
        {SmallWorld::tile(2, 2),
         "\u00b7Ulf (DefAnim:combatant_dead) (Dead)\n--buckler\n--buckler\n--pebble\n"
         "\u00b7Bear (DefAnim:bear_idle)\n\u00b7Janice\n\u00b7blood\n\u00b7blood"},
        {SmallWorld::tile(1, 1), "\u00b7Bo's blood"},
        {SmallWorld::tile(0, 0), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gui::tooltipTextForTile(c.tile), c.listing);
        EXPECT_EQ(gui::tooltipListingForTile(c.tile), c.listing);
    }
    gui::tooltipStyle = init::TooltipStyle::WORDS;
    EXPECT_EQ(gui::tooltipTextForTile(SmallWorld::tile(1, 1)), "blood of Bo") << "the setting picks the words";
    gui::tooltipStyle = init::TooltipStyle::LISTING;
}

TEST(Tooltip, SaysInWordsWhoStandsThereWhatTheyCarryAndWhoseBloodLies) {
    SmallWorld world{5, 5};
    const auto fighter = creature(2, 2, "Ana Vel");
    registry.emplace<AnimationQueueComponent>(fighter).defaultAnimation.id = "combatant_default";
    registry.emplace<CombatantComponent>(fighter).isDead = true;
    registry.emplace<InventoryComponent>(fighter).items = {item("Buckler"), registry.create()};
    registry.emplace<ContainerComponent>(fighter).items = {item("Pebble")};
    creature(2, 2, "Janice");
    registry.emplace<TileComponent>(registry.create());  // unrelated
    bloodOn(2, 2, "Ana Vel's blood");
    EXPECT_EQ(gui::tooltipWordsForTile(SmallWorld::tile(2, 2)),
              "Ana Vel (dead)\n   carrying Buckler\n   carrying Pebble\nJanice\nblood of Ana Vel");
}

TEST(Tooltip, RepeatsAreCountedOnceEachInTheOrderFirstSeen) {
    SmallWorld world{5, 5};
    const auto fighter = creature(1, 1, "Bo Rask");
    registry.emplace<InventoryComponent>(fighter).items = {item("Pebble"), item("Buckler"), item("Pebble")};
    for (int i = 0; i < 21; ++i) bloodOn(1, 1, i % 2 == 0 ? "Bo Rask's blood" : "Ana Vel's blood");
    EXPECT_EQ(gui::tooltipWordsForTile(SmallWorld::tile(1, 1)),
              "Bo Rask\n   carrying Pebble (2)\n   carrying Buckler\nblood of Bo Rask (11)\nblood of Ana Vel (10)");
}

TEST(Tooltip, AFullTileKeepsToItsLinesAndSaysHowManyMore) {
    SmallWorld world{5, 5};
    for (int i = 0; i < 20; ++i) creature(3, 3, "Creature " + std::to_string(i));
    const auto text = gui::tooltipWordsForTile(SmallWorld::tile(3, 3));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, static_cast<long>(gui::tooltipLines));
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "and 9 more");
}

TEST(Tooltip, EmptyTileGivesNothingAndLoneBloodHasNoTrailingNewline) {
    SmallWorld world{5, 5};
    EXPECT_EQ(gui::tooltipWordsForTile(SmallWorld::tile(0, 0)), "");
    bloodOn(1, 1, "Bo's blood");
    EXPECT_EQ(gui::tooltipWordsForTile(SmallWorld::tile(1, 1)), "blood of Bo");
    const auto bare = registry.create();
    EXPECT_EQ(gui::tooltipWordsForTile(bare), "") << "a tile entity without a tile component";
}

TEST(Tooltip, BloodIsNamedByWhoseItIsAndOtherNamesStayAsTheyAre) {
    EXPECT_EQ(gui::bloodWords("Ana Vel's blood"), "blood of Ana Vel");
    // With no owner before the suffix there is nobody to name, so the text stays whole.
    EXPECT_EQ(gui::bloodWords("'s blood"), "'s blood");
    EXPECT_EQ(gui::bloodWords("puddle"), "puddle");
}

// The tooltip drawn with the mouse in each corner of a 1280x720 display stays whole on it, from
// its first frame on, though the tooltip before it was a short one.
TEST(Tooltip, ATooltipStaysWholeOnTheScreenWhereverTheMouseIs) {
    testsupport::HeadlessImGui imgui;
    std::string text = "Lorawyn Holanwick (dead)\n   carrying Buckler";
    for (int i = 0; i < 10; ++i) text += "\nblood of a very long name indeed, Lorawyn Holanwick of the deep caves (21)";
    const ImVec2 display{1280, 720};
    for (const ImVec2 mouse : {ImVec2{2, 2}, ImVec2{1278, 2}, ImVec2{2, 718}, ImVec2{1278, 718}, ImVec2{640, 700}}) {
        // Frame 0 shows a short tooltip, and frame 1 is the first with the long one. ImGui sizes
        // such windows from the content of the frame before, so frame 1 is where a wrong size or
        // place would show.
        for (int frame = 0; frame < 3; ++frame) {
            // Ends the frame still open from before. Display size and mouse position have to be
            // set before NewFrame, which reads them for the coming frame.
            ImGui::Render();
            ImGui::GetIO().DisplaySize = display;
            ImGui::GetIO().MousePos = mouse;
            ImGui::NewFrame();
            gui::showTooltipText(frame == 0 ? "blood of Bo" : text);
            if (frame == 0) continue;
            ImRect rect;
            // Tooltips have no fixed name to look up, so the active window with the tooltip flag
            // is taken. If there is none, the rectangle stays zero and the height check fails.
            for (const auto* window : ImGui::GetCurrentContext()->Windows) {
                if (window->Active && (window->Flags & ImGuiWindowFlags_Tooltip) != 0) rect = window->Rect();
            }
            const auto where = std::to_string(mouse.x) + "," + std::to_string(mouse.y) + " frame " + std::to_string(frame);
            EXPECT_GT(rect.GetHeight(), 100.0f) << where << ": all twelve lines";
            EXPECT_GE(rect.GetWidth(), ImGui::CalcTextSize("blood of a very long name indeed").x) << where << ": no line cut";
            EXPECT_GE(rect.Min.x, 0.0f) << where;
            EXPECT_GE(rect.Min.y, 0.0f) << where;
            EXPECT_LE(rect.Max.x, display.x) << where;
            EXPECT_LE(rect.Max.y, display.y) << where;
        }
    }
}

TEST(InspectList, OutOfBoundsCacheListsNothing) {
    SmallWorld world{5, 5};
    const auto a = creature(3, 4, "A");
    // A hit inside the world comes first, so that the empty lists below are due to the place and
    // not to a missing creature.
    gui::mouseClickTileLocationCache = {3, 4};
    EXPECT_EQ(gui::getListOfEntitiesOnTileAtMouseLocation(), std::vector<entt::entity>{a});
    // Valid indices run from 0 to 4, which makes 5 the first one outside on either axis.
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
    // ImGui shows the part before "###" and identifies the window by what follows, so equal names
    // can still have separate windows.
    EXPECT_EQ(a.substr(0, a.find("###")), "Tam Oro") << "the visible title is the name";
    EXPECT_EQ(b.substr(0, b.find("###")), "Tam Oro");
}

// Frames of the body-status windows alone, on a display of the given size.
void statsFrames(int frames, ImVec2 display) {
    // Leaves the last frame open, so the caller can read window rectangles straight afterwards and
    // the next call can begin by rendering it.
    for (int i = 0; i < frames; ++i) {
        ImGui::Render();
        ImGui::GetIO().DisplaySize = display;
        ImGui::NewFrame();
        gui::showStatsWindows();
    }
}

// A frame of one window as the log window is first placed, at the display's size.
ImRect logWindowFrame(ImVec2 display) {
    ImGui::Render();
    ImGui::GetIO().DisplaySize = display;
    ImGui::NewFrame();
    gui::keepWindowsOnScreen();
    ImGui::SetNextWindowPos({10, 450}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({620, 260}, ImGuiCond_FirstUseEver);
    ImGui::Begin("Orvandel");
    ImGui::End();
    return ImGui::FindWindowByName("Orvandel")->Rect();
}

bool inside(const ImRect& rect, ImVec2 display) {
    return rect.Min.x >= 0 && rect.Min.y >= 0 && rect.Max.x <= display.x && rect.Max.y <= display.y;
}

TEST(WindowsOnScreen, AResizeBringsEveryWindowBackOntoTheScreen) {
    testsupport::HeadlessImGui imgui;
    for (int frame = 0; frame < 2; ++frame) logWindowFrame({1280, 720});
    EXPECT_EQ(logWindowFrame({1280, 720}).Max.y, 710.0f);
    for (const ImVec2 display : {ImVec2{800, 500}, ImVec2{320, 240}, ImVec2{1280, 720}}) {
        ImRect rect;
        for (int frame = 0; frame < 2; ++frame) rect = logWindowFrame(display);
        EXPECT_TRUE(inside(rect, display)) << display.x << "x" << display.y << ": " << rect.Min.x << "," << rect.Min.y
                                           << " to " << rect.Max.x << "," << rect.Max.y;
    }
}

TEST(WindowsOnScreen, AWindowDraggedPartlyOffTheScreenStaysWhereItWasPut) {
    testsupport::HeadlessImGui imgui;
    for (int frame = 0; frame < 2; ++frame) logWindowFrame({1280, 720});
    ImGui::SetWindowPos(ImGui::FindWindowByName("Orvandel"), {900, 600});
    for (int frame = 0; frame < 2; ++frame) logWindowFrame({1280, 720});
    EXPECT_EQ(logWindowFrame({1280, 720}).Min.x, 900.0f) << "the display did not change";
    EXPECT_TRUE(inside(logWindowFrame({1200, 700}), {1200, 700})) << "until it does";
}

// Looks the window up by the same title it was opened with. An unknown window gives a zero
// rectangle instead of a null pointer.
ImRect windowRect(entt::entity creature) {
    const auto* window = ImGui::FindWindowByName(gui::statsWindowTitle(creature).c_str());
    return window ? window->Rect() : ImRect{};
}

TEST(StatsWindow, EachNewWindowOpensWhereItCanBeSeenAndAWindowReopensWhereItWas) {
    // The wide display has room for two windows side by side; the small one forces them closer
    // together.
    for (const ImVec2 display : {ImVec2{1280, 720}, ImVec2{800, 600}}) {
        SmallWorld world{3, 3};
        testsupport::HeadlessImGui imgui;
        std::vector<entt::entity> creatures;
        for (const char* name : {"Ana Holt", "Bo Rask", "Cy Dun"}) {
            creatures.push_back(creature(0, 0, name));
            registry.emplace<CombatantComponent>(creatures.back());
            gui::isEntityStatsWindowOpen[creatures.back()] = true;
            // Frames run after each opening, so every new window is placed while the earlier ones
            // are already on screen.
            statsFrames(2, display);
        }
        const auto first = windowRect(creatures[0]);
        EXPECT_EQ((std::pair{first.Min.x, first.Min.y}), (std::pair{100.0f, 100.0f})) << display.x;
        for (std::size_t i = 1; i < creatures.size(); ++i) {
            const auto rect = windowRect(creatures[i]);
            EXPECT_LE(rect.Max.x, display.x + 1) << "window " << i << " starts off the display " << display.x;
            for (std::size_t j = 0; j < i; ++j) {
                const auto other = windowRect(creatures[j]);
                // A shift of 30 pixels on one axis is enough, since windows may overlap on the
                // small display as long as none covers another's corner.
                const bool apart = std::abs(rect.Min.x - other.Min.x) >= 30 || std::abs(rect.Min.y - other.Min.y) >= 30;
                EXPECT_TRUE(apart) << "window " << i << " hides behind window " << j << " on " << display.x;
            }
        }
        if (display.x >= 1280) {
            EXPECT_GE(windowRect(creatures[1]).Min.x, first.Max.x) << "side by side when there is room";
        }

        // Closed for two frames before it is opened again, so that the window really disappears in
        // between.
        gui::isEntityStatsWindowOpen[creatures[0]] = false;
        statsFrames(2, display);
        gui::isEntityStatsWindowOpen[creatures[0]] = true;
        statsFrames(2, display);
        const auto reopened = windowRect(creatures[0]).Min;
        EXPECT_EQ((std::pair{reopened.x, reopened.y}), (std::pair{first.Min.x, first.Min.y})) << "reopened where it was";
        // The next pass builds a new world whose entities may get the same ids; entries left here
        // would open windows for them too early.
        gui::isEntityStatsWindowOpen.clear();
    }
}

}  // namespace
