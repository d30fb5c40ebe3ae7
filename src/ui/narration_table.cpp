#include "ui/narration_table.h"

#include <algorithm>

#include <imgui.h>

#include "ui/readable_colour.h"

namespace gui {
namespace {

constexpr float padding = 3;  // above and below a row's text
constexpr float rowGap = 2;

std::string timeText(int step, bool selected) { return (selected ? "> " : "") + sim::stepTime(step); }

const std::string* lineOf(const std::vector<sim::ReplayLine>& lines, std::optional<std::size_t> index) {
    return index ? &lines[*index].text : nullptr;
}

float textHeight(const std::string* text, float width) {
    return text ? ImGui::CalcTextSize(text->c_str(), nullptr, false, width).y : 0.0f;
}

void wrappedAt(float x, float y, float width, const std::string& text) {
    ImGui::SetCursorPos({x, y});
    ImGui::PushTextWrapPos(x + width);
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    ImGui::PopTextWrapPos();
}

}  // namespace

std::string rowMark(const sim::NarrationAlignment& alignment, std::size_t row, const NarrationHeadings& headings) {
    if (alignment.partingRow() == row) return "parted";
    switch (alignment.rows()[row].kind) {
        case sim::RowKind::SAME:
            return {};
        case sim::RowKind::CHANGED:
            return "changed";
        case sim::RowKind::LEFT_ONLY:
            return headings.leftOnly;
        case sim::RowKind::RIGHT_ONLY:
            return headings.rightOnly;
    }
    return {};
}

void NarrationTable::layOut(const sim::NarrationAlignment& alignment, const NarrationHeadings& headings,
                            bool onlyDifferences, Widths widths) {
    const auto& rows = alignment.rows();
    if (widths != widths_ || onlyDifferences != onlyDifferences_ || rows.size() < rowsSeen_) {
        widths_ = widths;
        onlyDifferences_ = onlyDifferences;
        rowsSeen_ = 0;
        shown_.clear();
        offsets_.assign(1, 0.0f);
    }
    const float line = ImGui::GetTextLineHeight();
    for (; rowsSeen_ < rows.size(); ++rowsSeen_) {
        const auto& row = rows[rowsSeen_];
        if (onlyDifferences && row.kind == sim::RowKind::SAME) continue;
        const float time = rowMark(alignment, rowsSeen_, headings).empty() ? line : 2 * line;
        const float text = std::max(textHeight(lineOf(alignment.left(), row.left), widths.side),
                                    textHeight(lineOf(alignment.right(), row.right), widths.side));
        shown_.push_back(rowsSeen_);
        offsets_.push_back(offsets_.back() + std::max(time, text) + 2 * padding + rowGap);
    }
}

void NarrationTable::drawRow(const sim::NarrationAlignment& alignment, const NarrationHeadings& headings,
                             std::size_t shownIndex, bool selected) const {
    const std::size_t index = shown_[shownIndex];
    const auto& row = alignment.rows()[index];
    const float top = offsets_[shownIndex];
    const float height = offsets_[shownIndex + 1] - top - rowGap;
    ImGui::SetCursorPos({0, top});
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    const ImVec2 far{corner.x + ImGui::GetContentRegionAvail().x, corner.y + height};
    ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    if (row.kind != sim::RowKind::SAME) {
        const ImVec4& ground = alignment.partingRow() == index ? partedGround : differsGround;
        ImGui::GetWindowDrawList()->AddRectFilled(corner, far, ImGui::ColorConvertFloat4ToU32(ground));
        text = readable::textOn(text, ground);
    }
    if (selected) ImGui::GetWindowDrawList()->AddRect(corner, far, ImGui::ColorConvertFloat4ToU32(selectedOutline), 0, 0, 2);
    ImGui::PushStyleColor(ImGuiCol_Text, text);
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float y = top + padding;
    std::string time = timeText(row.step, selected);
    if (const auto mark = rowMark(alignment, index, headings); !mark.empty()) time += "\n" + mark;
    wrappedAt(gap / 2, y, widths_.time, time);
    const float leftX = gap / 2 + widths_.time + gap;
    if (const auto* line = lineOf(alignment.left(), row.left)) wrappedAt(leftX, y, widths_.side, *line);
    if (const auto* line = lineOf(alignment.right(), row.right)) wrappedAt(leftX + widths_.side + gap, y, widths_.side, *line);
    ImGui::PopStyleColor();
}

void NarrationTable::draw(const char* id, const sim::NarrationAlignment& alignment, const NarrationHeadings& headings,
                          bool onlyDifferences, std::optional<std::size_t> selected) {
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float time = std::max({ImGui::CalcTextSize("> 00000.00 s").x, ImGui::CalcTextSize(headings.leftOnly.c_str()).x,
                                 ImGui::CalcTextSize(headings.rightOnly.c_str()).x});
    const float inside = ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ScrollbarSize - 2 * gap;
    const Widths widths{time, std::max((inside - time - 2 * gap) / 2, 40.0f)};
    // The headings stay put above the scrolling rows.
    const float x = ImGui::GetCursorPosX();
    ImGui::TextDisabled("time");
    ImGui::SameLine(x + gap / 2 + widths.time + gap);
    ImGui::TextDisabled("%s", headings.left.c_str());
    ImGui::SameLine(x + gap / 2 + widths.time + 2 * gap + widths.side);
    ImGui::TextDisabled("%s", headings.right.c_str());

    ImGui::BeginChild(id, {0, 0}, true);
    const std::size_t shownBefore = shown_.size();
    layOut(alignment, headings, onlyDifferences, widths);
    const float scrollY = ImGui::GetScrollY();
    const auto first = static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(std::upper_bound(offsets_.begin(), offsets_.end(), scrollY) - offsets_.begin() - 1, 0));
    const auto last = std::min(
        shown_.size(), static_cast<std::size_t>(std::lower_bound(offsets_.begin(), offsets_.end(),
                                                                 scrollY + ImGui::GetWindowHeight()) -
                                                offsets_.begin()));
    for (std::size_t i = first; i < last; ++i) drawRow(alignment, headings, i, shown_[i] == selected);
    // The rows out of sight still count towards the scrolled height.
    ImGui::SetCursorPos({0, offsets_.back()});
    ImGui::Dummy({0, 0});

    const auto at = selected ? std::lower_bound(shown_.begin(), shown_.end(), *selected) : shown_.end();
    if (selected != scrolledTo_ && at != shown_.end() && *at == *selected) {
        scrolledTo_ = selected;
        following_ = false;
        ImGui::SetScrollY(std::max(offsets_[static_cast<std::size_t>(at - shown_.begin())] - ImGui::GetTextLineHeight(), 0.0f));
    } else {
        // At the bottom (or back there) the view follows; only the reader scrolling up stops it.
        if (scrollY >= ImGui::GetScrollMaxY() - 1.0f) {
            following_ = true;
        } else if (scrollY < lastScrollY_ - 0.5f) {
            following_ = false;
        }
        if (following_ && shown_.size() != shownBefore) ImGui::SetScrollHereY(1.0f);
    }
    lastScrollY_ = scrollY;
    ImGui::EndChild();
}

}  // namespace gui
