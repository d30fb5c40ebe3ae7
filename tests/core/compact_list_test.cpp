#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/compact_list.h"

namespace {

using List = util::CompactList<int>;

static_assert(sizeof(List) == sizeof(void*), "an empty list is one pointer");

// The vector it stands in for, under the same random appends and removals (as a tile's list
// takes arrivals and departures).
TEST(CompactList, ChangesAsTheVector) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int> value(0, 5);
    List ours;
    std::vector<int> theirs;
    for (int i = 0; i < 3000; ++i) {
        const int v = value(random);
        if (value(random) < 3) {
            ours.push_back(v);
            theirs.push_back(v);
        } else {
            ours.erase(std::remove(ours.begin(), ours.end(), v), ours.end());
            theirs.erase(std::remove(theirs.begin(), theirs.end(), v), theirs.end());
        }
        const std::vector<int>& read = ours;
        ASSERT_EQ(read, theirs) << "after operation " << i;
        ASSERT_EQ(ours.size(), theirs.size());
        ASSERT_EQ(ours.empty(), theirs.empty());
        if (!theirs.empty()) {
            ASSERT_EQ(ours[theirs.size() - 1], theirs.back());
        }
    }
}

TEST(CompactList, CopiesAreWholeAndApart) {
    List list;
    list.push_back(1);
    list.push_back(2);
    List copy = list;
    list.push_back(3);
    EXPECT_EQ(static_cast<const std::vector<int>&>(copy), (std::vector<int>{1, 2}));
    copy = List{};
    EXPECT_TRUE(copy.empty());
    copy = list;
    EXPECT_EQ(copy, list);
    EXPECT_NE(copy.begin(), list.begin()) << "each copy holds its own elements";
}

TEST(CompactList, AnEmptyListIteratesOverNothing) {
    const List empty;
    EXPECT_EQ(empty.begin(), empty.end());
    EXPECT_TRUE(static_cast<const std::vector<int>&>(empty).empty());
    List emptied;
    emptied.push_back(4);
    emptied.erase(emptied.begin(), emptied.end());
    EXPECT_TRUE(emptied.empty());
    EXPECT_EQ(emptied, empty);
}

}  // namespace
