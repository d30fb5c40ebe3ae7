// The in-game windows: pause screen, body-status windows, the right-click Inspect
// menu, the tile tooltip and the message log window.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <imgui.h>
#include <kelvaro_ecs/ecs.hpp>

#include "imgui_text_customization.h"

namespace gui {

extern std::map<entt::entity, bool> isEntityStatsWindowOpen;
extern ImTextCustomization tc;

void showGUI();
void showItemGUI();
// One window per creature whose entry in isEntityStatsWindowOpen is set.
void showStatsWindows();
// The top-left corner for a new body-status window: (100, 100) first, then beside the others
// while the display is wide enough, then a step down and to the right; never where one of
// `taken` stands.
ImVec2 placeStatsWindow(const std::vector<ImVec2>& taken, ImVec2 display);

std::vector<entt::entity> getListOfEntitiesOnTileAtMouseLocation();
std::string generateTooltipTextAtMouseLocation();
// The tooltip for one tile entity: creatures with their inventories, then blood.
std::string tooltipTextForTile(entt::entity tile);
// Window title: the creature's name, with an identity of its own so namesakes get separate windows.
std::string statsWindowTitle(entt::entity creature);

}  // namespace gui

namespace util {

std::string getMuscleRankName(int muscleRank);

}  // namespace util
