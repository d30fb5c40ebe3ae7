// Colours by name from the colour table, as raylib and ImGui values.
#pragma once

#include <string>

#include <imgui.h>
#include <raylib.h>

namespace util {

Color getColor(std::string colorName);  // transparent black, and an error line, when unknown
ImVec4 getColorImVec(std::string colorName);
ImVec4 raylibColorToImVec(Color color);
unsigned char toUnsignedChar(std::string value);  // decimal, reduced modulo 256

}  // namespace util
