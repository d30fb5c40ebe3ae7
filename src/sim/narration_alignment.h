// Two narrations of one fight's seed lined up step by step, as two logs side by side: lines
// alike in both, changed, or in one only; where they part; and how each fight ended as its
// narration tells it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sim/replay.h"

namespace sim {

enum class RowKind {
    SAME,        // the same line in the same step on both sides
    CHANGED,     // a line on each side in that step, not the same
    LEFT_ONLY,   // a line on the left that the right lacks then
    RIGHT_ONLY,  // a line on the right that the left lacks then
};

struct AlignedRow {
    RowKind kind = RowKind::SAME;
    int step = 0;
    std::optional<std::size_t> left;  // index into each side's narration
    std::optional<std::size_t> right;

    bool operator==(const AlignedRow&) const = default;
};

// Lines up a narration as it is played (the left side) with a whole recorded one (the right).
// A line matches only a line of the same step: each step is lined up on its own, by the longest
// common run of its lines, the unmatched ones paired in order as changed, the rest one-sided.
// Rows are only ever appended, so a step once lined up stays as it was.
class NarrationAlignment {
public:
    explicit NarrationAlignment(std::vector<ReplayLine> right);

    // The left side's next line; its step never goes back.
    void addLeft(const ReplayLine& line);
    // Every left line up to and including `step` has come: those steps are lined up.
    void closeUpTo(int step);
    // The left side is over: every step left, the right side's to its end, is lined up.
    void closeAll();

    [[nodiscard]] const std::vector<ReplayLine>& left() const { return left_; }
    [[nodiscard]] const std::vector<ReplayLine>& right() const { return right_; }
    [[nodiscard]] const std::vector<AlignedRow>& rows() const { return rows_; }
    [[nodiscard]] bool closed() const { return closed_; }
    // The first row that is not SAME: where the narrations part.
    [[nodiscard]] std::optional<std::size_t> partingRow() const { return parting_; }
    [[nodiscard]] std::size_t differingRows() const { return differing_; }
    // The first row after `row` (or the first of all) that is not SAME.
    [[nodiscard]] std::optional<std::size_t> nextDifference(std::optional<std::size_t> row) const;
    // Which differing row, counting from 1, `row` is.
    [[nodiscard]] std::size_t differenceNumber(std::size_t row) const;

private:
    void lineUpStep(int step);
    void append(AlignedRow row);

    std::vector<ReplayLine> left_;
    std::vector<ReplayLine> right_;
    std::vector<AlignedRow> rows_;
    std::vector<std::size_t> differingAt_;  // rows that are not SAME, in order
    std::size_t leftDone_ = 0;   // lines already in rows
    std::size_t rightDone_ = 0;
    std::optional<std::size_t> parting_;
    std::size_t differing_ = 0;
    bool closed_ = false;
};

// Two whole narrations lined up.
NarrationAlignment alignNarrations(const std::vector<ReplayLine>& left, const std::vector<ReplayLine>& right);

// How a fight ended, read from its narration: who died of blood loss, in the order told, and
// when it ended.
struct FightOutcome {
    std::vector<std::string> died;
    std::string winner;  // empty for a draw, or when the survivor is not one of the fighters named
    int endStep = 0;

    bool operator==(const FightOutcome&) const = default;
};

// `fighters` are the two fighters' names; a fight nobody died in ended at `lastStep` (its time limit).
FightOutcome outcomeOf(const std::vector<ReplayLine>& lines, const std::array<std::string, 2>& fighters, int lastStep);
// "Ana won; Bo died of blood loss at 77.02 s", "a draw: the time limit ran out at 120.00 s",
// "a draw: Ana and Bo died of blood loss at 9.50 s".
std::string describe(const FightOutcome& outcome);
// "Ana won" or "a draw".
std::string verdict(const FightOutcome& outcome);
// A replay's outcome against its recording's: "Outcome changed: Ana won in the recording, Bo won
// here", or "Outcome unchanged: Ana won; Bo died of blood loss at 77.02 s" (with both times when
// they differ).
std::string compareOutcomes(const FightOutcome& recorded, const FightOutcome& played);

}  // namespace sim
