// Layout of coloured-range text: which style each glyph takes and where lines break.
// Works from glyph advances alone, so it runs (and is tested) without a window.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace text_layout {

// What one range asks of its glyphs; unset fields leave the choice of earlier ranges.
struct RangeStyle {
    std::optional<ImU32> textColor;
    std::optional<ImU32> highlightColor;
    std::optional<ImU32> underlineColor;
    std::optional<ImU32> strikethroughColor;
    std::optional<ImU32> maskColor;
    bool disabled = false;  // text in the disabled colour

    bool operator==(const RangeStyle&) const = default;
};

struct StyledRange {
    int begin;  // byte offsets into the text, end exclusive
    int end;
    RangeStyle style;
};

// The style a glyph ends up with.
struct GlyphStyle {
    ImU32 textColor = 0;
    std::optional<ImU32> highlightColor;
    std::optional<ImU32> underlineColor;
    std::optional<ImU32> strikethroughColor;
    std::optional<ImU32> maskColor;

    bool operator==(const GlyphStyle&) const = default;
};

// Neighbouring glyphs of one line that share a style.
struct Run {
    int begin;  // bytes of the text
    int end;
    float x;  // left edge, from the line start
    float width;
    GlyphStyle style;
};

struct Line {
    std::vector<Run> runs;
    float width = 0;
};

struct Options {
    float wrapWidth = 0;  // 0 or less: break only at newlines
    ImU32 textColor = IM_COL32_WHITE;
    ImU32 disabledColor = IM_COL32(128, 128, 128, 255);
};

using GlyphAdvance = std::function<float(unsigned int codePoint)>;

// Ranges apply in order, so a later range overrides what an earlier one set. A glyph
// belongs to the ranges holding its first byte. Words wrap at blanks; a word wider than
// the line breaks between glyphs; blanks at a wrap are dropped. A final newline ends the
// last line rather than opening an empty one.
std::vector<Line> layout(std::string_view text, const std::vector<StyledRange>& ranges, const Options& options,
                         const GlyphAdvance& advance);

}  // namespace text_layout
