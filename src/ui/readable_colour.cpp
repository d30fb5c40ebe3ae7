#include "ui/readable_colour.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

namespace gui::readable {
namespace {

double linear(float channel) {
    const double c = std::clamp(static_cast<double>(channel), 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

ImVec4 mix(const ImVec4& from, const ImVec4& to, float share) {
    return {from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share, from.z + (to.z - from.z) * share,
            from.w};
}

// The least share of `towards` mixed into `moving` that reaches the ratio against `fixed`,
// found by halving (contrast grows with the share when `towards` is the far end); the
// whole of it when even that falls short.
ImVec4 leastMix(const ImVec4& moving, const ImVec4& towards, const ImVec4& fixed, double minimum) {
    float low = 0;
    float high = 1;
    for (int i = 0; i < 24; ++i) {
        const float middle = (low + high) / 2;
        (contrast(mix(moving, towards, middle), fixed) >= minimum ? high : low) = middle;
    }
    return mix(moving, towards, high);
}

// Moves `moving` away from `fixed`: towards white when that can reach the ratio and `fixed` is
// the darker of the two ends, else towards black; the better end when neither reaches it.
ImVec4 apart(const ImVec4& moving, const ImVec4& fixed, double minimum) {
    if (contrast(moving, fixed) >= minimum) return moving;
    const ImVec4 white{1, 1, 1, 1};
    const ImVec4 black{0, 0, 0, 1};
    const bool whiteReads = contrast(white, fixed) >= minimum;
    const bool blackReads = contrast(black, fixed) >= minimum;
    const bool towardsWhite = whiteReads && blackReads ? relativeLuminance(moving) >= relativeLuminance(fixed)
                                                       : whiteReads || (!blackReads && contrast(white, fixed) >
                                                                                           contrast(black, fixed));
    return leastMix(moving, towardsWhite ? white : black, fixed, minimum);
}

}  // namespace

double relativeLuminance(const ImVec4& colour) {
    return 0.2126 * linear(colour.x) + 0.7152 * linear(colour.y) + 0.0722 * linear(colour.z);
}

double contrast(const ImVec4& a, const ImVec4& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ImVec4 textOn(const ImVec4& text, const ImVec4& background, double minimum) { return apart(text, background, minimum); }

ImVec4 backgroundUnder(const ImVec4& background, const ImVec4& text, double minimum) {
    return apart(background, text, minimum);
}

const ImGuiCol textBackgrounds[] = {
    ImGuiCol_WindowBg,      ImGuiCol_PopupBg,       ImGuiCol_MenuBarBg,    ImGuiCol_FrameBg,
    ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive, ImGuiCol_TitleBg,      ImGuiCol_TitleBgActive,
    ImGuiCol_TitleBgCollapsed, ImGuiCol_Button,     ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive,
    ImGuiCol_Header,        ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive, ImGuiCol_TextSelectedBg,
};
const std::size_t textBackgroundCount = std::size(textBackgrounds);
const ImGuiCol dimTextBackgrounds[] = {ImGuiCol_WindowBg, ImGuiCol_PopupBg, ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered};
const std::size_t dimTextBackgroundCount = std::size(dimTextBackgrounds);

void makeStyleReadable(ImGuiStyle& style) {
    const ImVec4 text = style.Colors[ImGuiCol_Text];
    for (const ImGuiCol slot : textBackgrounds) style.Colors[slot] = backgroundUnder(style.Colors[slot], text);
    // Lightening only moves the dim text further from every dark background it has already passed.
    for (const ImGuiCol slot : dimTextBackgrounds) {
        style.Colors[ImGuiCol_TextDisabled] = textOn(style.Colors[ImGuiCol_TextDisabled], style.Colors[slot]);
    }
}

ImVec4 onWindow(const ImVec4& text) { return textOn(text, ImGui::GetStyleColorVec4(ImGuiCol_WindowBg)); }

ImColor textOnCached(const ImColor& text, const ImVec4& background) {
    static std::unordered_map<ImU32, ImColor> known;
    static ImU32 knownBackground = 0;
    const ImU32 backgroundKey = ImGui::ColorConvertFloat4ToU32(background);
    if (backgroundKey != knownBackground) {
        known.clear();
        knownBackground = backgroundKey;
    }
    const ImU32 key = static_cast<ImU32>(text);
    const auto found = known.find(key);
    if (found != known.end()) return found->second;
    return known.emplace(key, ImColor(textOn(text.Value, background))).first->second;
}

}  // namespace gui::readable
