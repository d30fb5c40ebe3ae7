#include "sim/narration_alignment.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include <fmt/format.h>

namespace sim {
namespace {

// The blood-loss death as the combat narration words it, colour tags gone.
constexpr std::string_view deathSuffix = " has died from blood loss.";

// Lengths of the longest common run of a[i..] and b[j..], for every i and j.
std::vector<std::vector<int>> commonRunLengths(const std::vector<const std::string*>& a,
                                               const std::vector<const std::string*>& b) {
    std::vector<std::vector<int>> length(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;) {
            length[i][j] = *a[i] == *b[j] ? length[i + 1][j + 1] + 1 : std::max(length[i + 1][j], length[i][j + 1]);
        }
    }
    return length;
}

}  // namespace

NarrationAlignment::NarrationAlignment(std::vector<ReplayLine> right) : right_{std::move(right)} {}

void NarrationAlignment::addLeft(const ReplayLine& line) { left_.push_back(line); }

void NarrationAlignment::append(AlignedRow row) {
    if (row.kind != RowKind::SAME) {
        if (!parting_) parting_ = rows_.size();
        differingAt_.push_back(rows_.size());
        ++differing_;
    }
    rows_.push_back(row);
}

void NarrationAlignment::lineUpStep(int step) {
    const std::size_t leftFrom = leftDone_;
    const std::size_t rightFrom = rightDone_;
    while (leftDone_ < left_.size() && left_[leftDone_].step == step) ++leftDone_;
    while (rightDone_ < right_.size() && right_[rightDone_].step == step) ++rightDone_;
    std::vector<const std::string*> a;
    std::vector<const std::string*> b;
    for (std::size_t i = leftFrom; i < leftDone_; ++i) a.push_back(&left_[i].text);
    for (std::size_t j = rightFrom; j < rightDone_; ++j) b.push_back(&right_[j].text);
    const auto length = commonRunLengths(a, b);

    std::vector<std::size_t> leftOver;
    std::vector<std::size_t> rightOver;
    // Lines between two matches: paired in order as changed, the rest on their own side.
    const auto flush = [&] {
        const std::size_t paired = std::min(leftOver.size(), rightOver.size());
        for (std::size_t k = 0; k < paired; ++k) append({RowKind::CHANGED, step, leftOver[k], rightOver[k]});
        for (std::size_t k = paired; k < leftOver.size(); ++k) append({RowKind::LEFT_ONLY, step, leftOver[k], {}});
        for (std::size_t k = paired; k < rightOver.size(); ++k) append({RowKind::RIGHT_ONLY, step, {}, rightOver[k]});
        leftOver.clear();
        rightOver.clear();
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (*a[i] == *b[j]) {
            flush();
            append({RowKind::SAME, step, leftFrom + i++, rightFrom + j++});
        } else if (length[i + 1][j] >= length[i][j + 1]) {
            leftOver.push_back(leftFrom + i++);
        } else {
            rightOver.push_back(rightFrom + j++);
        }
    }
    for (; i < a.size(); ++i) leftOver.push_back(leftFrom + i);
    for (; j < b.size(); ++j) rightOver.push_back(rightFrom + j);
    flush();
}

void NarrationAlignment::closeUpTo(int step) {
    if (closed_) return;
    for (;;) {
        const bool leftWaits = leftDone_ < left_.size() && left_[leftDone_].step <= step;
        const bool rightWaits = rightDone_ < right_.size() && right_[rightDone_].step <= step;
        if (!leftWaits && !rightWaits) return;
        const int next = !rightWaits  ? left_[leftDone_].step
                         : !leftWaits ? right_[rightDone_].step
                                      : std::min(left_[leftDone_].step, right_[rightDone_].step);
        lineUpStep(next);
    }
}

void NarrationAlignment::closeAll() {
    closeUpTo(std::numeric_limits<int>::max());
    closed_ = true;
}

std::optional<std::size_t> NarrationAlignment::nextDifference(std::optional<std::size_t> row) const {
    const auto after = row ? std::upper_bound(differingAt_.begin(), differingAt_.end(), *row) : differingAt_.begin();
    if (after == differingAt_.end()) return std::nullopt;
    return *after;
}

std::size_t NarrationAlignment::differenceNumber(std::size_t row) const {
    return static_cast<std::size_t>(std::lower_bound(differingAt_.begin(), differingAt_.end(), row) -
                                    differingAt_.begin()) +
           1;
}

NarrationAlignment alignNarrations(const std::vector<ReplayLine>& left, const std::vector<ReplayLine>& right) {
    NarrationAlignment alignment(right);
    for (const auto& line : left) alignment.addLeft(line);
    alignment.closeAll();
    return alignment;
}

FightOutcome outcomeOf(const std::vector<ReplayLine>& lines, const std::array<std::string, 2>& fighters, int lastStep) {
    FightOutcome outcome;
    outcome.endStep = lastStep;
    for (const auto& line : lines) {
        if (!line.text.ends_with(deathSuffix)) continue;
        const std::string name = line.text.substr(0, line.text.size() - deathSuffix.size());
        if (std::find(outcome.died.begin(), outcome.died.end(), name) != outcome.died.end()) continue;
        if (outcome.died.empty()) outcome.endStep = line.step;
        outcome.died.push_back(name);
    }
    if (outcome.died.size() == 1) {
        if (outcome.died[0] == fighters[0]) outcome.winner = fighters[1];
        if (outcome.died[0] == fighters[1]) outcome.winner = fighters[0];
    }
    return outcome;
}

std::string describe(const FightOutcome& outcome) {
    const std::string at = stepTime(outcome.endStep);
    if (outcome.died.empty()) return "a draw: the time limit ran out at " + at;
    if (outcome.died.size() > 1) {
        return fmt::format("a draw: {} and {} died of blood loss at {}", outcome.died[0], outcome.died[1], at);
    }
    const std::string death = fmt::format("{} died of blood loss at {}", outcome.died[0], at);
    return outcome.winner.empty() ? death : fmt::format("{} won; {}", outcome.winner, death);
}

std::string verdict(const FightOutcome& outcome) {
    if (outcome.died.empty()) return "a draw at the time limit";
    if (outcome.died.size() > 1) return "a draw, both dead";
    return outcome.winner.empty() ? outcome.died[0] + " died" : outcome.winner + " won";
}

std::string compareOutcomes(const FightOutcome& recorded, const FightOutcome& played) {
    if (verdict(recorded) != verdict(played)) {
        return fmt::format("Outcome changed: {} in the recording, {} here", verdict(recorded), verdict(played));
    }
    std::string text = "Outcome unchanged: " + describe(played);
    if (recorded.endStep != played.endStep) text += fmt::format(" (at {} in the recording)", stepTime(recorded.endStep));
    return text;
}

}  // namespace sim
