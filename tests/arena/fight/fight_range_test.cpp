#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "arena/fight/fight_range.h"

namespace {

using arena::FightRange;

TEST(ArenaFightRange, ShardsCoverTheRunOnceInEqualRunsOfConsecutiveFights) {
    for (const auto& [fights, count] : std::vector<std::pair<int, int>>{{100, 3}, {7, 7}, {5, 2}, {2000000000, 64}}) {
        SCOPED_TRACE(testing::Message() << fights << " fights in " << count);
        int next = 0;
        for (int k = 1; k <= count; ++k) {
            const FightRange range = arena::shardRange(fights, {k, count});
            EXPECT_EQ(range.begin, next);
            EXPECT_LE(range.size() - fights / count, 1);
            EXPECT_EQ(arena::shardOf(fights, count, range.begin), k);
            EXPECT_EQ(arena::shardOf(fights, count, range.end - 1), k);
            next = range.end;
        }
        EXPECT_EQ(next, fights);
    }
    EXPECT_EQ(arena::shardRange(100, {2, 3}), (FightRange{33, 66}));
}

TEST(ArenaFightRange, RangesAreSaidInWords) {
    EXPECT_EQ(arena::fightList(arena::asRanges({4, 5, 6, 7, 8, 9, 12, 20, 21})), "4-9, 12, 20-21");
    EXPECT_EQ(arena::fightList({{3, 4}}), "3");
    EXPECT_EQ(arena::fightList({}), "");
}

}  // namespace
