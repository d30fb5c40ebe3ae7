// The in-game windows: pause screen, body-status windows, the right-click Inspect
// menu, the tile tooltip and the message log window.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <imgui.h>
#include <kelvaro_ecs/ecs.hpp>

#include "content/gui_settings.h"
#include "imgui_text_customization.h"

namespace gui {

extern std::map<entt::entity, bool> isEntityStatsWindowOpen;
extern ImTextCustomization tc;

void showGUI();
void showItemGUI();
// Moves each window that reaches past the display back onto it, shrunk to the display where it
// is larger: every window once the display's size has changed (a resize), and each window when
// it is first seen at this size (one placed by the toolkit's settings from a larger screen).
// Windows the player drags afterwards go where they are put.
void keepWindowsOnScreen();
// One window per creature whose entry in isEntityStatsWindowOpen is set.
void showStatsWindows();
// The top-left corner for a new body-status window: (100, 100) first, then beside the others
// while the display is wide enough, then a step down and to the right; never where one of
// `taken` stands.
ImVec2 placeStatsWindow(const std::vector<ImVec2>& taken, ImVec2 display);

// A tooltip in words keeps to this many lines, the last saying how many more there are, so it fits the screen.
constexpr std::size_t tooltipLines = 12;
// ...and wraps at this width in pixels.
constexpr float tooltipWrapWidth = 450;

// How the tooltip reads: "gui"/"tooltip" of config.json, set at start-up.
extern init::TooltipStyle tooltipStyle;

std::vector<entt::entity> getListOfEntitiesOnTileAtMouseLocation();
std::string generateTooltipTextAtMouseLocation();
// The tooltip for one tile entity, in the configured style.
std::string tooltipTextForTile(entt::entity tile);
// The listing: a line "·Ana Holt (DefAnim:combatant_default)" for each creature, " (Dead)" at its
// end once dead, "--Buckler" for each thing it carries, "·Ana Holt's blood" for each blood pool.
std::string tooltipListingForTile(entt::entity tile);
// In words: creatures ("Ana Holt (dead)") each with what it carries, then the blood lying there
// ("blood of Ana Holt"); repeats are counted, "(21)", and the lines kept to `tooltipLines`.
std::string tooltipWordsForTile(entt::entity tile);
// Draws a tooltip at the mouse, wrapped; the toolkit keeps a tooltip that fits inside the screen.
void showTooltipText(const std::string& text);
// "blood of Ana Holt" for a splatter named "Ana Holt's blood"; other names as they are.
std::string bloodWords(const std::string& name);
// Each text once, in the order first seen, with its count when above one: "blood of Bo (21)".
std::vector<std::string> countRepeats(const std::vector<std::string>& words);
// Window title: the creature's name, with an identity of its own so namesakes get separate windows.
std::string statsWindowTitle(entt::entity creature);

}  // namespace gui

namespace util {

std::string getMuscleRankName(int muscleRank);

}  // namespace util
