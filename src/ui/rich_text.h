// Colour-tagged prose: "[color:R:G:B]words[/color]" parsed into display text plus
// coloured byte ranges, ready for the coloured-range text drawing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

namespace util {

struct TextLogEntry {
    std::string text;                             // tags removed
    std::vector<ImColor> colors;                  // one per tag pair, in order
    std::vector<std::pair<int, int>> colorRanges;  // byte [start, end) in text, parallel to colors
};

TextLogEntry processText(const std::string& input);

}  // namespace util
