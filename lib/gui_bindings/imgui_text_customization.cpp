/*
 * Collects styled spans of text and draws text with them in an ImGui window. The chained calls
 * first add a span and then style it, through the shared flag lastAdded_. When drawing,
 * TextUnformatted turns the spans into byte ranges of its text, applies the global alpha to that
 * copy and lets text_layout split the text into lines of runs. It then reserves the space in the
 * window and draws the runs of the visible lines one by one.
 */
#include "imgui_text_customization.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <imgui_internal.h>

ImTextCustomization& ImTextCustomization::Clear() {
    spans.clear();
    // Without this, last() would call back() on an empty vector.
    lastAdded_ = false;
    return *this;
}

ImTextCustomization& ImTextCustomization::Range(const char* start, const char* stop) {
    if (start && !stop) stop = start + std::strlen(start);
    // An empty span with stop equal to start is still added, so the style calls after it apply to
    // that span and not to the one before.
    lastAdded_ = start && stop >= start;
    if (lastAdded_) spans.push_back({start, stop, {}});
    return *this;
}

// The pointer is into spans and holds only until the next span is added, so it is fetched anew for
// each style call.
text_layout::RangeStyle* ImTextCustomization::last() { return lastAdded_ ? &spans.back().style : nullptr; }

ImTextCustomization& ImTextCustomization::TextColor(ImColor color) {
    if (auto* s = last()) s->textColor = static_cast<ImU32>(color);
    return *this;
}

ImTextCustomization& ImTextCustomization::Highlight(ImColor color) {
    if (auto* s = last()) s->highlightColor = static_cast<ImU32>(color);
    return *this;
}

ImTextCustomization& ImTextCustomization::Underline(ImColor color) {
    if (auto* s = last()) s->underlineColor = static_cast<ImU32>(color);
    return *this;
}

ImTextCustomization& ImTextCustomization::Strikethrough(ImColor color) {
    if (auto* s = last()) s->strikethroughColor = static_cast<ImU32>(color);
    return *this;
}

ImTextCustomization& ImTextCustomization::Mask(ImColor color) {
    if (auto* s = last()) s->maskColor = static_cast<ImU32>(color);
    return *this;
}

ImTextCustomization& ImTextCustomization::Disabled(bool disabled) {
    if (auto* s = last()) s->disabled = disabled;
    return *this;
}

std::vector<text_layout::StyledRange> ImTextCustomization::rangesWithin(const char* text,
                                                                        const char* text_end) const {
    // Spans may point into other strings, so offsets are taken on plain addresses and clipped.
    const auto base = reinterpret_cast<std::intptr_t>(text);
    // text_end must not lie before text, since clamp needs an upper bound of at least 0.
    const auto size = reinterpret_cast<std::intptr_t>(text_end) - base;
    const auto offset = [&](const char* p) {
        return static_cast<int>(std::clamp<std::intptr_t>(reinterpret_cast<std::intptr_t>(p) - base, 0, size));
    };
    std::vector<text_layout::StyledRange> ranges;
    // For a text of 10 bytes, a span from 4 bytes before it up to its byte 3 becomes {0, 3}. A
    // span wholly outside becomes empty, as both its ends clip to the same offset. The order is
    // kept, because later ranges override earlier ones.
    for (const auto& span : spans) ranges.push_back({offset(span.start), offset(span.stop), span.style});
    return ranges;
}

namespace ImGui {
namespace {

// Range colours get the style's global alpha, as ImGui's own colours do.
void applyStyleAlpha(std::vector<text_layout::StyledRange>& ranges) {
    for (auto& r : ranges) {
        for (auto* colour : {&r.style.textColor, &r.style.highlightColor, &r.style.underlineColor,
                             &r.style.strikethroughColor, &r.style.maskColor}) {
            // Unset colours stay unset, so drawRun still skips their decoration. The ranges are
            // copies, so the alpha does not build up in the spans from frame to frame.
            if (*colour) *colour = GetColorU32(**colour);
        }
    }
}

// The order of drawing is the layering: highlight below the text, lines above it, and the mask
// last so that it covers everything. With y 100 and a font size of 20, the underline is at 119 and
// the strikethrough at 110.
void drawRun(ImDrawList* draw, ImFont* font, float fontSize, float x, float y, const char* text,
             const text_layout::Run& run) {
    const ImVec2 topLeft{x + run.x, y};
    const ImVec2 bottomRight{x + run.x + run.width, y + fontSize};
    const auto& s = run.style;
    if (s.highlightColor) draw->AddRectFilled(topLeft, bottomRight, *s.highlightColor);
    draw->AddText(font, fontSize, topLeft, s.textColor, text + run.begin, text + run.end);
    if (s.underlineColor) {
        draw->AddLine({topLeft.x, bottomRight.y - 1}, {bottomRight.x, bottomRight.y - 1}, *s.underlineColor);
    }
    if (s.strikethroughColor) {
        const float middle = y + fontSize * 0.5f;
        draw->AddLine({topLeft.x, middle}, {bottomRight.x, middle}, *s.strikethroughColor);
    }
    if (s.maskColor) draw->AddRectFilled(topLeft, bottomRight, *s.maskColor);
}

}  // namespace

void TextUnformatted(const char* text, const char* text_end, bool wrapped, bool disabled,
                     const ImTextCustomization* customization) {
    ImGuiWindow* window = GetCurrentWindow();
    if (window->SkipItems) return;
    ImGuiContext& g = *GImGui;
    if (!text_end) text_end = text + std::strlen(text);

    const ImVec2 pos{window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset};
    float wrapPosX = window->DC.TextWrapPos;
    // A negative position means that no wrap position is pushed. One that is pushed takes effect
    // even when wrapped is false.
    if (wrapped && wrapPosX < 0.0f) wrapPosX = 0.0f;  // 0: the right edge of the content area

    text_layout::Options options;
    options.wrapWidth = wrapPosX >= 0.0f ? CalcWrapWidthForPos(window->DC.CursorPos, wrapPosX) : 0.0f;
    options.textColor = GetColorU32(disabled ? ImGuiCol_TextDisabled : ImGuiCol_Text);
    options.disabledColor = GetColorU32(ImGuiCol_TextDisabled);

    auto ranges = customization ? customization->rangesWithin(text, text_end) : std::vector<text_layout::StyledRange>{};
    applyStyleAlpha(ranges);
    ImFont* font = g.Font;
    const float fontSize = g.FontSize;
    // Glyph advances are stored for the font's own size. A font of size 16 shown at 24 gives 1.5,
    // so an advance of 8 counts as 12.
    const float scale = fontSize / font->FontSize;
    const auto lines = text_layout::layout(std::string_view(text, static_cast<size_t>(text_end - text)), ranges,
                                           options, [font, scale](unsigned int c) {
                                               return font->GetCharAdvance(static_cast<ImWchar>(c)) * scale;
                                           });

    float width = 0;
    for (const auto& line : lines) width = std::max(width, line.width);
    const ImVec2 size{width, static_cast<float>(lines.size()) * fontSize};
    const ImRect bb{pos, {pos.x + size.x, pos.y + size.y}};
    // The cursor moves on before the visibility test, so text scrolled out of view still takes up
    // its space.
    ItemSize(size, 0.0f);
    if (!ItemAdd(bb, 0)) return;

    const ImRect& clip = window->ClipRect;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float y = pos.y + static_cast<float>(i) * fontSize;
        // Lines wholly above or below the clip rectangle are skipped, which keeps long texts cheap
        // to draw.
        if (y + fontSize < clip.Min.y || y > clip.Max.y) continue;
        for (const auto& run : lines[i].runs) drawRun(window->DrawList, font, fontSize, pos.x, y, text, run);
    }
}

}  // namespace ImGui
