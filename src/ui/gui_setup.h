// Start-up of the game GUI: ImGui style metrics and palette, the GUI fonts named by the
// configuration, and raygui's font and style.
#pragma once

#include <string>

#include <imgui.h>
#include <nlohmann/json.hpp>

namespace init {

// Needs the open window and loaded content; sets `uiFont12` and `font`.
void initGUI();

}  // namespace init

namespace gui {

void applyStyle(ImGuiStyle& style);

// Glyph ranges of the translation font for a language; null when none is needed ("en").
const ImWchar* translationGlyphRanges(ImFontAtlas& atlas, const std::string& language);

// Adds the English font and the translation font named by the configuration's "fonts" and
// "game_language". Returns the English font, or null (ImGui then uses its default font)
// when its file is missing. Missing keys throw naming the configuration file.
ImFont* addFonts(ImFontAtlas& atlas, const nlohmann::json& config);

}  // namespace gui
