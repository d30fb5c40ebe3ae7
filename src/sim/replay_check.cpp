#include "sim/replay_check.h"

#include <fmt/format.h>

namespace sim {
namespace {

constexpr const char* nothingThen = "(nothing at that time)";

}  // namespace

ReplayCheck::ReplayCheck(std::vector<ReplayLine> expected, bool contentMatches)
    : alignment_{std::move(expected)}, contentMatches_{contentMatches} {}

void ReplayCheck::see(const ReplayLine& line) {
    if (!finished_) alignment_.addLeft(line);
}

bool ReplayCheck::endStep(int step) {
    if (finished_) return false;
    const bool wasDiverged = diverged();
    alignment_.closeUpTo(step);
    return diverged() != wasDiverged;
}

bool ReplayCheck::finish() {
    if (finished_) return false;
    finished_ = true;
    alignment_.closeAll();
    return true;
}

std::string ReplayCheck::status() const {
    std::string text = "Replay: matching";
    if (const auto parting = alignment_.partingRow()) {
        text = fmt::format("Replay: diverged at line {} ({})", *parting + 1, stepTime(alignment_.rows()[*parting].step));
    }
    if (!contentMatches_) text += " (content differs from the recording)";
    if (!finished_) return text;
    const auto played = playedLines().size();
    text += fmt::format(", fight over after {} line{}", played, played == 1 ? "" : "s");
    if (played != expectedLines().size()) text += fmt::format(" (the recording has {})", expectedLines().size());
    return text;
}

// Before the parting row every row is alike, so it is line `parting` + 1 on both sides; a side
// without a line there has none at that time, or none at all after it.
std::string ReplayCheck::expectedLine() const {
    const auto parting = alignment_.partingRow();
    if (!parting) return {};
    const auto& row = alignment_.rows()[*parting];
    if (row.right) return expectedLines()[*row.right].text;
    return *parting < expectedLines().size() ? nothingThen : "(no more lines)";
}

std::string ReplayCheck::playedLine() const {
    const auto parting = alignment_.partingRow();
    if (!parting) return {};
    const auto& row = alignment_.rows()[*parting];
    if (row.left) return playedLines()[*row.left].text;
    return finished_ && *parting >= playedLines().size() ? "(the fight ended)" : nothingThen;
}

std::string ReplayCheck::moreDiffering() const {
    const auto more = alignment_.differingRows();
    if (more < 2) return {};
    return fmt::format("... and {} more {}", more - 1, more == 2 ? "line differs" : "lines differ");
}

}  // namespace sim
