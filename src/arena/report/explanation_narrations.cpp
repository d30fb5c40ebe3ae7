#include "arena/report/explanation_narrations.h"

#include <algorithm>
#include <cstddef>

#include <fmt/format.h>

#include "sim/narration_alignment.h"

namespace arena {
namespace {

const char* sideOf(const sim::AlignedRow& row) {
    switch (row.kind) {
        case sim::RowKind::SAME: return "A=B";
        case sim::RowKind::LEFT_ONLY: return "A";
        case sim::RowKind::RIGHT_ONLY: return "B";
        case sim::RowKind::CHANGED: return "A";
    }
    return "";
}

std::string rowText(const sim::NarrationAlignment& aligned, std::size_t i) {
    const auto& row = aligned.rows()[i];
    const char* mark = row.kind == sim::RowKind::SAME ? "" : aligned.partingRow() == i ? "parted" : "differs";
    const auto time = sim::stepTime(row.step);
    const auto& line = row.left ? aligned.left()[*row.left].text : aligned.right()[*row.right].text;
    auto text = fmt::format("  {:<7} {:>9}  {:<3}  {}\n", mark, time, sideOf(row), line);
    if (row.kind == sim::RowKind::CHANGED) {
        text += fmt::format("  {:<7} {:>9}  {:<3}  {}\n", mark, time, "B", aligned.right()[*row.right].text);
    }
    return text;
}

// Both narrations lined up from a few rows before the parting draw's step, each row a line (a
// changed row two: A's, then B's), marked where they part and wherever they differ after. When
// the narrations part well after the draw (a blow that parted the wounds but was dodged), the
// alike rows between are left out.
}  // namespace

std::string narrationsSideBySide(const ExplainedFight& fight, int shown) {
    constexpr std::size_t around = 3;
    const auto aligned = sim::alignNarrations(fight.baseline.narration, fight.candidate.narration);
    const auto& rows = aligned.rows();
    const auto& any = fight.parting.baseline ? fight.parting.baseline : fight.parting.candidate;
    const int partingStep = any ? any->step : 0;
    const std::size_t parted = aligned.partingRow().value_or(rows.size());
    std::size_t atDraw = 0;
    while (atDraw < rows.size() && rows[atDraw].step < partingStep) ++atDraw;
    atDraw = std::min(atDraw, parted);
    const std::size_t first = atDraw > around ? atDraw - around : 0;
    std::string text = fmt::format("  Narrations, A the baseline and B the candidate, from {} of {} rows:\n",
                                   rows.empty() ? 0 : first + 1, rows.size());
    std::size_t from = first;
    if (parted < rows.size() && parted > atDraw + 3 * around) {
        for (std::size_t i = first; i < atDraw + around; ++i) text += rowText(aligned, i);
        text += fmt::format("  ... {} rows alike in both\n", parted - around - (atDraw + around));
        from = parted - around;
    }
    const std::size_t last = shown == 0 ? rows.size() : std::min(rows.size(), from + static_cast<std::size_t>(shown));
    for (std::size_t i = from; i < last; ++i) text += rowText(aligned, i);
    if (last < rows.size()) {
        std::size_t differing = 0;
        for (std::size_t i = last; i < rows.size(); ++i) differing += rows[i].kind == sim::RowKind::SAME ? 0 : 1;
        text += fmt::format("  ... {} more rows, {} of them differing (--lines 0 shows every row)\n", rows.size() - last,
                            differing);
    }
    return text;
}

}  // namespace arena
