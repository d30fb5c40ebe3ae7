#include "ui/log_view.h"

#include <optional>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_text_customization.h>
#include <fmt/format.h>

#include "ui/message_log.h"
#include "ui/readable_colour.h"

namespace gui {

LogFilter logFilter;

namespace {

// A match reads as dark text on an opaque highlight, whatever colour its words had.
const ImColor matchHighlight{255, 200, 0, 255};
const ImColor matchText{0, 0, 0, 255};

LogRows rows;
LogFilter drawnFilter;
std::optional<std::size_t> pendingJump;
bool following = true;        // the view sits at the newest line and goes with it
bool followRequested = false;
std::size_t followedEntries = 0;  // entries shown when the view last followed
float lastScrollY = 0;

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
    // The log sits straight on its window's background; a colour too dark for it is lightened.
    const ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
    for (std::size_t i = 0; i < entry.colorRanges.size(); ++i) {
        const auto [start, end] = entry.colorRanges[i];
        custom.Range(begin + start, begin + end).TextColor(readable::textOnCached(entry.colors[i], background));
    }
    if (repeats > 1) custom.Range(begin + entry.text.size(), begin + text->size()).Disabled();
    for (const auto at : findMatches(entry.text, search)) {
        custom.Range(begin + at, begin + at + search.size()).Highlight(matchHighlight).TextColor(matchText);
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
    rows.update(textLog, logFilter, width, ImGui::GetFontSize(), spacing, wrappedLines, logRewrites());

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
    const bool newLines = updateTextLogScroll || rows.shownEntries() != followedEntries;
    const float scrollY = ImGui::GetScrollY();
    if (pendingJump) {
        ImGui::SetScrollY(startY + offsets[rows.rowOfEntry(*pendingJump)]);
        pendingJump.reset();
        following = false;
    } else if (filterChanged || followRequested) {
        following = true;
        ImGui::SetScrollHereY(1.0f);
    } else {
        // At the bottom (or back there) the view follows; only the reader scrolling up stops it,
        // not the region growing or shrinking under the view.
        if (scrollY >= ImGui::GetScrollMaxY() - 1.0f) {
            following = true;
        } else if (scrollY < lastScrollY - 0.5f) {
            following = false;
        }
        if (following && (newLines || scrollY < ImGui::GetScrollMaxY())) ImGui::SetScrollHereY(1.0f);
    }
    lastScrollY = scrollY;
    followRequested = false;
    if (following) followedEntries = rows.shownEntries();
    updateTextLogScroll = false;
}

std::size_t unseenLines() { return following ? 0 : rows.shownEntries() - followedEntries; }

void followLog() { followRequested = true; }

void drawNewLinesMark() {
    const auto unseen = unseenLines();
    if (unseen == 0) return;
    const auto label = fmt::format("{} new line{} below: click to follow the log", unseen, unseen == 1 ? "" : "s");
    if (ImGui::SmallButton(label.c_str())) followLog();
}

}  // namespace gui
