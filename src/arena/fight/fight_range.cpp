#include "arena/fight/fight_range.h"

#include <algorithm>

#include <fmt/format.h>

namespace arena {

FightRange shardRange(int fights, Shard shard) {
    const auto edge = [&](int k) { return static_cast<int>(static_cast<long long>(fights) * k / shard.count); };
    return {edge(shard.index - 1), edge(shard.index)};
}

int shardOf(int fights, int count, int index) {
    int shard = static_cast<int>(static_cast<long long>(index) * count / std::max(fights, 1)) + 1;
    while (shard > 1 && index < shardRange(fights, {shard, count}).begin) --shard;
    while (shard < count && index >= shardRange(fights, {shard, count}).end) ++shard;
    return shard;
}

std::string fightList(const std::vector<FightRange>& ranges) {
    std::string text;
    for (const FightRange& r : ranges) {
        if (!text.empty()) text += ", ";
        text += r.size() == 1 ? fmt::format("{}", r.begin) : fmt::format("{}-{}", r.begin, r.end - 1);
    }
    return text;
}

std::vector<FightRange> asRanges(const std::vector<int>& sortedIndices) {
    std::vector<FightRange> ranges;
    for (const int index : sortedIndices) {
        if (!ranges.empty() && ranges.back().end == index) {
            ++ranges.back().end;
        } else {
            ranges.push_back({index, index + 1});
        }
    }
    return ranges;
}

}  // namespace arena
