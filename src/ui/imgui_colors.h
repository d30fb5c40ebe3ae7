// Colours by name from the colour table, as ImGui values.
#pragma once

#include <string>

#include <imgui.h>
#include <raylib.h>

namespace util {

ImVec4 getColorImVec(std::string colorName);  // transparent black, and an error line, when unknown
ImVec4 raylibColorToImVec(Color color);

}  // namespace util
