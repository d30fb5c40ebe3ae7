// The bookkeeping of a run's fights, the same whatever carries them (worker processes, MPI
// ranks, shard files): which fights are due, which are out and with whom, which came back.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>


namespace arena {

// Shard `index` of `count` (from 1): the index-th of `count` equal runs of consecutive fights.
struct Shard {
    int index = 1;
    int count = 1;

    bool operator==(const Shard&) const = default;
};

// Fights begin to end - 1.
struct FightRange {
    int begin = 0;
    int end = 0;

    [[nodiscard]] int size() const { return end - begin; }
    [[nodiscard]] bool contains(int index) const { return index >= begin && index < end; }
    bool operator==(const FightRange&) const = default;
};

// Shard K of N: the K-th of N runs of consecutive fights, as equal as whole fights allow.
FightRange shardRange(int fights, Shard shard);
// The shard (of `count`) that holds fight `index`.
int shardOf(int fights, int count, int index);

// "4", "4-9" or "4-9, 12, 20-21": ranges of fights in words for messages.
std::string fightList(const std::vector<FightRange>& ranges);

class FightLedger {
public:
    explicit FightLedger(FightRange range);

    [[nodiscard]] FightRange range() const { return range_; }
    // Throws std::runtime_error naming the fight when it is not of this range or came already.
    void receive(int index);
    [[nodiscard]] bool received(int index) const { return received_[index - range_.begin]; }
    [[nodiscard]] int receivedCount() const { return receivedCount_; }
    [[nodiscard]] bool complete() const { return receivedCount_ == range_.size(); }

    // Up to `most` fights neither back nor out, lowest first, now out with `holder`.
    std::vector<int> handOut(int holder, int most);
    // A share of the fights not yet handed out, so that the holders finish together: large
    // batches while much is left, single fights at the end.
    [[nodiscard]] int batchSize(int holders) const;
    // Out with `holder` and not back, lowest first: its first is the one under way.
    [[nodiscard]] std::vector<int> outstanding(int holder) const;
    // Every fight out with any holder.
    [[nodiscard]] std::vector<FightRange> outstanding() const;
    // Fights not back, as ranges.
    [[nodiscard]] std::vector<FightRange> missing() const;

private:
    FightRange range_;
    std::vector<bool> received_;
    int receivedCount_ = 0;
    int cursor_;  // every fight below it is back or out
    std::map<int, std::set<int>> out_;
};

// Consecutive indices joined into ranges.
std::vector<FightRange> asRanges(const std::vector<int>& sortedIndices);

}  // namespace arena
