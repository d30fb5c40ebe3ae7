#include "arena/transport/ledger.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace arena {

FightLedger::FightLedger(FightRange range)
    : range_{range}, received_(static_cast<std::size_t>(std::max(range.size(), 0)), false), cursor_{range.begin} {}

void FightLedger::receive(int index) {
    if (!range_.contains(index)) {
        throw std::runtime_error(fmt::format("fight {} is not one of fights {}", index, fightList({range_})));
    }
    if (received(index)) throw std::runtime_error(fmt::format("fight {} came twice", index));
    received_[index - range_.begin] = true;
    ++receivedCount_;
    takenBack_.erase(index);
    for (auto& [holder, fights] : out_) {
        if (fights.erase(index) > 0) break;
    }
}

std::vector<int> FightLedger::handOut(int holder, int most) {
    std::vector<int> batch;
    while (!takenBack_.empty() && static_cast<int>(batch.size()) < most) {
        batch.push_back(*takenBack_.begin());
        takenBack_.erase(takenBack_.begin());
    }
    for (; cursor_ < range_.end && static_cast<int>(batch.size()) < most; ++cursor_) {
        if (!received(cursor_)) batch.push_back(cursor_);
    }
    out_[holder].insert(batch.begin(), batch.end());
    return batch;
}

int FightLedger::takeBack(int holder) {
    const auto fights = out_.find(holder);
    if (fights == out_.end()) return 0;
    const int count = static_cast<int>(fights->second.size());
    takenBack_.insert(fights->second.begin(), fights->second.end());
    out_.erase(fights);
    return count;
}

int FightLedger::batchSize(int holders) const {
    constexpr int largest = 32;
    const int left = range_.end - cursor_ + static_cast<int>(takenBack_.size());
    return std::clamp(left / (4 * std::max(holders, 1)), 1, largest);
}

std::vector<int> FightLedger::outstanding(int holder) const {
    const auto fights = out_.find(holder);
    if (fights == out_.end()) return {};
    return {fights->second.begin(), fights->second.end()};
}

std::vector<FightRange> FightLedger::outstanding() const {
    std::vector<int> all;
    for (const auto& [holder, fights] : out_) all.insert(all.end(), fights.begin(), fights.end());
    // The sets are ordered only within each holder, and asRanges needs the whole list ascending.
    std::sort(all.begin(), all.end());
    return asRanges(all);
}

std::vector<FightRange> FightLedger::missing() const {
    std::vector<int> lacking;
    for (int index = range_.begin; index < range_.end; ++index) {
        if (!received(index)) lacking.push_back(index);
    }
    return asRanges(lacking);
}

}  // namespace arena
