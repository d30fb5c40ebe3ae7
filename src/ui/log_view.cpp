#include "ui/log_view.h"

#include <optional>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_text_customization.h>

#include "ui/message_log.h"

namespace gui {

LogFilter logFilter;

namespace {

const ImColor matchHighlight{255, 200, 0, 110};

LogRows rows;
LogFilter drawnFilter;
std::optional<std::size_t> pendingJump;
bool held = false;  // a jump keeps the view where it went

int wrappedLines(std::string_view text, float width) {
    ImFont* font = ImGui::GetFont();
    const float scale = ImGui::GetFontSize() / font->FontSize;
    text_layout::Options options;
    options.wrapWidth = width;
    return static_cast<int>(text_layout::layout(text, {}, options, [font, scale](unsigned int c) {
                                return font->GetCharAdvance(static_cast<ImWchar>(c)) * scale;
                            }).size());
}

void drawRow(const util::TextLogEntry& entry, int repeats, const std::string& search) {
    static ImTextCustomization custom;
    static std::string folded;
    const std::string* text = &entry.text;
    if (repeats > 1) {
        folded = entry.text + repeatSuffix(repeats);
        text = &folded;
    }
    const char* begin = text->c_str();
    custom.Clear();
    for (std::size_t i = 0; i < entry.colorRanges.size(); ++i) {
        const auto [start, end] = entry.colorRanges[i];
        custom.Range(begin + start, begin + end).TextColor(entry.colors[i]);
    }
    if (repeats > 1) custom.Range(begin + entry.text.size(), begin + text->size()).Disabled();
    for (const auto at : findMatches(entry.text, search)) {
        custom.Range(begin + at, begin + at + search.size()).Highlight(matchHighlight);
    }
    ImGui::TextUnformatted(begin, begin + text->size(), true, false, &custom);
}

}  // namespace

const LogRows& logRows() { return rows; }

void jumpToLogEntry(std::size_t entry) {
    logFilter = {};
    pendingJump = entry;
}

void drawTextLog() {
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // The same wrap width the coloured text is drawn with, so cached heights match what is drawn.
    const float width = ImGui::CalcWrapWidthForPos(ImGui::GetCurrentWindow()->DC.CursorPos, 0.0f);
    rows.update(textLog, logFilter, width, ImGui::GetFontSize(), spacing, wrappedLines);

    const float startY = ImGui::GetCursorPosY();
    const auto shown = rows.visible(ImGui::GetScrollY() - startY, ImGui::GetWindowHeight());
    const auto& offsets = rows.offsets();
    ImGui::SetCursorPosY(startY + offsets[shown.first]);
    for (auto i = shown.first; i < shown.last; ++i) {
        const auto& row = rows.rows()[i];
        drawRow(textLog[row.entry], row.repeats, logFilter.search);
    }
    if (!rows.rows().empty()) {
        // The rows out of sight still count towards the scrolled height.
        ImGui::SetCursorPosY(startY + rows.totalHeight() - spacing);
        ImGui::Dummy({0, 0});
    }

    const bool filterChanged = !(logFilter == drawnFilter);
    drawnFilter = logFilter;
    if (pendingJump) {
        ImGui::SetScrollY(startY + offsets[rows.rowOfEntry(*pendingJump)]);
        pendingJump.reset();
        held = true;
    } else if (filterChanged) {
        held = false;
        ImGui::SetScrollHereY(1.0f);
    } else {
        if (held && ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) held = false;
        if (updateTextLogScroll && !held) ImGui::SetScrollHereY(1.0f);
    }
    updateTextLogScroll = false;
}

}  // namespace gui
