// Which fights of a run: a range of consecutive fights, a shard (one of N equal runs of them),
// and ranges put into words for messages and reports.
#pragma once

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

// Consecutive indices joined into ranges.
std::vector<FightRange> asRanges(const std::vector<int>& sortedIndices);

}  // namespace arena
