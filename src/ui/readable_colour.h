// Text that reads on its background: the contrast ratio of two colours from their relative
// luminance (sRGB), a text colour moved towards white or black just far enough to reach a
// ratio, and a background moved away from its text the same way. Glyphs keep their colours;
// only text goes through here.
#pragma once

#include <cstddef>

#include <imgui.h>

namespace gui::readable {

// The ratio the accessibility guideline asks of body text.
constexpr double minimumContrast = 4.5;

double relativeLuminance(const ImVec4& colour);
// From 1 (the same luminance) to 21 (black on white); alpha is ignored.
double contrast(const ImVec4& a, const ImVec4& b);
// `text` if it reads on `background`; else the least mix of it with white or black that does
// (white on a dark background), keeping its alpha.
ImVec4 textOn(const ImVec4& text, const ImVec4& background, double minimum = minimumContrast);
// `background` if `text` reads on it; else the least mix of it with black or white that does.
ImVec4 backgroundUnder(const ImVec4& background, const ImVec4& text, double minimum = minimumContrast);
// The style's backgrounds that carry text (Text is drawn on each).
extern const ImGuiCol textBackgrounds[];
extern const std::size_t textBackgroundCount;
// The backgrounds the disabled (dim) text colour is drawn on.
extern const ImGuiCol dimTextBackgrounds[];
extern const std::size_t dimTextBackgroundCount;
// Darkens (or lightens) each text background that the style's text colour does not read on,
// then lightens the dim text colour until it reads on each of its backgrounds.
void makeStyleReadable(ImGuiStyle& style);

// `textOn` against the current window's background as the style gives it.
ImVec4 onWindow(const ImVec4& text);
// `textOn` for the log's colours, remembered by colour: the log asks for the same few every frame.
ImColor textOnCached(const ImColor& text, const ImVec4& background);

}  // namespace gui::readable
