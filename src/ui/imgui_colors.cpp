/*
 * Looks up colours by name and scales raylib's 0 to 255 channels to ImGui's 0 to 1.
 */
#include "ui/imgui_colors.h"

#include "content/colors.h"

namespace util {

ImVec4 getColorImVec(std::string colorName) { return raylibColorToImVec(getColor(std::move(colorName))); }

ImVec4 raylibColorToImVec(Color color) {
    return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

}  // namespace util
