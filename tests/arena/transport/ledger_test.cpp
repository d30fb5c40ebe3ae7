#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "arena/transport/ledger.h"

namespace {

using arena::FightRange;

TEST(ArenaLedger, FightsAreHandedOutOnceLowestFirstSkippingThoseBack) {
    arena::FightLedger ledger({10, 20});
    ledger.receive(11);
    EXPECT_EQ(ledger.handOut(1, 3), (std::vector<int>{10, 12, 13}));
    EXPECT_EQ(ledger.handOut(2, 2), (std::vector<int>{14, 15}));
    ledger.receive(12);
    EXPECT_EQ(ledger.outstanding(1), (std::vector<int>{10, 13}));
    EXPECT_EQ(ledger.outstanding(), (std::vector<FightRange>{{10, 11}, {13, 16}}));
    EXPECT_EQ(ledger.handOut(1, 100), (std::vector<int>{16, 17, 18, 19}));
    EXPECT_TRUE(ledger.handOut(2, 5).empty());
    // A fight is missing until it is received, whether or not it was handed out, so 10 stays in
    // the list although it was handed out first.
    EXPECT_EQ(ledger.missing(), (std::vector<FightRange>{{10, 11}, {13, 20}}));
    EXPECT_EQ(arena::fightList(ledger.missing()), "10, 13-19");
    EXPECT_FALSE(ledger.complete());
}

TEST(ArenaLedger, ARecordOutsideTheRangeOrTwiceIsRefusedNamingTheFight) {
    arena::FightLedger ledger({0, 4});
    ledger.receive(2);
    for (const auto& [index, message] : std::vector<std::pair<int, std::string>>{
             {2, "fight 2 came twice"}, {4, "fight 4 is not one of fights 0-3"}, {-1, "fight -1 is not one of"}}) {
        try {
            ledger.receive(index);
            ADD_FAILURE() << "took fight " << index;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(ledger.receivedCount(), 1);
}

TEST(ArenaLedger, BatchesShrinkAsTheRunNearsItsEnd) {
    arena::FightLedger ledger({0, 10000});
    EXPECT_EQ(ledger.batchSize(4), 32);
    // With 10 of the 10000 fights left to hand out, a batch is down to one fight.
    ledger.handOut(1, 9990);
    EXPECT_EQ(ledger.batchSize(4), 1);
}

// The fights a holder that is gone had out and not back are handed out again, first.
TEST(ArenaLedger, AGoneHoldersFightsAreHandedOutAgainFirst) {
    arena::FightLedger ledger({0, 10});
    EXPECT_EQ(ledger.handOut(1, 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ledger.handOut(2, 2), (std::vector<int>{4, 5}));
    ledger.receive(0);
    EXPECT_EQ(ledger.takeBack(1), 3);
    EXPECT_TRUE(ledger.outstanding(1).empty());
    EXPECT_EQ(ledger.outstanding(), (std::vector<arena::FightRange>{{4, 6}}));
    EXPECT_EQ(ledger.handOut(3, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(ledger.handOut(3, 3), (std::vector<int>{3, 6, 7}));
    EXPECT_EQ(ledger.takeBack(4), 0);
}

}  // namespace
