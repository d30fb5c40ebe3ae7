// Coloured-range text for Dear ImGui: ranges of a text, each with its own colour and
// highlight, underline, strikethrough, mask or disabled look, drawn by an overload of
// ImGui::TextUnformatted that also word-wraps at the edge of the content area.
#pragma once

#include <vector>

#include <imgui.h>

#include "text_layout.h"

struct ImTextCustomization {
    struct StyledSpan {
        const char* start;
        const char* stop;
        text_layout::RangeStyle style;
    };

    ImTextCustomization& Clear();
    // Covers the bytes from start up to stop (exclusive); a null stop runs to the end of the
    // zero-terminated text at start. A null start, or stop before start, adds nothing, and
    // the style calls that follow then change nothing.
    ImTextCustomization& Range(const char* start, const char* stop = nullptr);
    // Styles of the most recently added range.
    ImTextCustomization& TextColor(ImColor color);
    ImTextCustomization& Highlight(ImColor color);
    ImTextCustomization& Underline(ImColor color);
    ImTextCustomization& Strikethrough(ImColor color);
    ImTextCustomization& Mask(ImColor color);
    ImTextCustomization& Disabled(bool disabled = true);

    // The spans as byte ranges of the text [text, text_end), clipped to it.
    [[nodiscard]] std::vector<text_layout::StyledRange> rangesWithin(const char* text, const char* text_end) const;

    std::vector<StyledSpan> spans;

private:
    text_layout::RangeStyle* last();
    bool lastAdded_ = false;
};

namespace ImGui {

// Draws text whose glyphs take the styles of the customisation's ranges, later ranges
// overriding earlier ones. With `wrapped` and no wrap position pushed, lines wrap at the
// right edge of the content area; with `disabled` unstyled glyphs use the disabled colour.
void TextUnformatted(const char* text, const char* text_end, bool wrapped, bool disabled,
                     const ImTextCustomization* customization);

}  // namespace ImGui
