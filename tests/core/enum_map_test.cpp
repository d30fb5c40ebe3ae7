#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/enum_map.h"
#include "core/vocabulary.h"

namespace {

using game::BodyPart;
using game::CombatantState;
using Lists = util::EnumMap<BodyPart, std::vector<int>>;

template <typename Key, typename Value>
std::vector<std::pair<Key, Value>> entriesOf(const util::EnumMap<Key, Value>& map) {
    std::vector<std::pair<Key, Value>> out;
    for (const auto& [key, value] : map) out.emplace_back(key, value);
    return out;
}

template <typename Key, typename Value>
std::vector<std::pair<Key, Value>> entriesOf(const std::map<Key, Value>& map) {
    return {map.begin(), map.end()};
}

// The ordered map it stands in for, under the same random inserts, writes, erases and clears.
TEST(EnumMap, ReadsAndChangesAsTheOrderedMap) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> key(0, 7);
    std::uniform_int_distribution<int> op(0, 9);
    util::EnumMap<BodyPart, float> ours;
    std::map<BodyPart, float> theirs;
    for (int i = 0; i < 5000; ++i) {
        const auto part = static_cast<BodyPart>(key(random));
        switch (op(random)) {
            case 0:
                EXPECT_EQ(ours.erase(part), theirs.erase(part));
                break;
            case 1:
                if (i % 50 == 0) {
                    ours.clear();
                    theirs.clear();
                }
                break;
            case 2: {
                const auto found = ours.find(part);
                ASSERT_EQ(found == ours.end(), theirs.find(part) == theirs.end());
                if (found != ours.end()) {
                    EXPECT_EQ(found->first, part);
                    EXPECT_EQ(found->second, theirs.at(part));
                    EXPECT_EQ(ours.at(part), theirs.at(part));
                } else {
                    EXPECT_THROW((void)ours.at(part), std::out_of_range);
                }
                break;
            }
            default:
                ours[part] += 0.5f;
                theirs[part] += 0.5f;
        }
        ASSERT_EQ(entriesOf(ours), entriesOf(theirs)) << "after operation " << i;
        ASSERT_EQ(ours.size(), theirs.size());
        ASSERT_EQ(ours.empty(), theirs.empty());
        ASSERT_EQ(ours.contains(part), theirs.contains(part));
    }
}

TEST(EnumMap, CopiesAreWholeAndApart) {
    Lists lists{{BodyPart::TORSO, {1, 2}}, {BodyPart::HEAD, {3}}};
    const Lists copy = lists;
    lists[BodyPart::TORSO].push_back(9);
    lists.erase(BodyPart::HEAD);
    EXPECT_EQ(entriesOf(copy), (std::vector<std::pair<BodyPart, std::vector<int>>>{{BodyPart::HEAD, {3}},
                                                                                  {BodyPart::TORSO, {1, 2}}}));
    Lists assigned;
    assigned[BodyPart::NONE] = {7};
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    EXPECT_FALSE(assigned.contains(BodyPart::NONE)) << "an entry the copy lacks goes";
    EXPECT_NE(lists, copy);
}

TEST(EnumMap, AnErasedEntryComesBackWithTheDefaultValue) {
    Lists lists{{BodyPart::NECK, {1, 2, 3}}};
    lists.erase(BodyPart::NECK);
    EXPECT_TRUE(lists[BodyPart::NECK].empty());
    EXPECT_EQ(lists.size(), 1u);
}

TEST(EnumMap, EntriesAreWrittenThroughIterationAndFind) {
    util::EnumMap<CombatantState, bool> states{{CombatantState::STUNNED, false}, {CombatantState::FLYING, false}};
    for (auto& [state, holds] : states) holds = state == CombatantState::FLYING;
    states.find(CombatantState::STUNNED)->second = true;
    EXPECT_EQ(entriesOf(states), (std::vector<std::pair<CombatantState, bool>>{{CombatantState::STUNNED, true},
                                                                              {CombatantState::FLYING, true}}));
}

TEST(EnumMap, AValueOutsideTheEnumerationIsRefusedNotWrittenPast) {
    util::EnumMap<BodyPart, float> map;
    const auto outside = static_cast<BodyPart>(8);
    EXPECT_THROW(map[outside] = 1.0f, std::out_of_range);
    EXPECT_FALSE(map.contains(outside));
    EXPECT_EQ(map.find(outside), map.end());
    EXPECT_EQ(map.erase(outside), 0u);
    EXPECT_TRUE(map.empty());
}

}  // namespace
