/*
 * Checks that a fight record survives being written as a line of JSON and read back, that
 * enumerators are stored by name, that malformed lines throw, and that the totals sum the counts.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "arena/fight_record.h"
#include "arena_records.h"

namespace {

TEST(ArenaFightRecord, ALineOfJsonGivesBackTheSameRecord) {
    for (int index : {0, 1, 7}) {
        const arena::FightRecord record = testsupport::madeUpRecord(index);
        const std::string line = arena::serializeRecord(record);
        // A record must fit on one line, so a line break inside it would cut it in two.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(arena::parseRecord(line), record);
    }
}

TEST(ArenaFightRecord, EnumeratorsTravelByName) {
    const std::string line = arena::serializeRecord(testsupport::madeUpRecord(1));
    EXPECT_NE(line.find("\"SIDE_B_WINS\""), std::string::npos);
    EXPECT_NE(line.find("\"ARTERY_FEMORAL\""), std::string::npos);
    EXPECT_NE(line.find("[\"HEAD\",\"OPEN_WOUND_CUT\",2]"), std::string::npos);
}

TEST(ArenaFightRecord, MalformedLinesAreRefused) {
    std::string unknownState = arena::serializeRecord(testsupport::madeUpRecord(0));
    // Nine characters replace nine, so the line remains valid JSON and only the state's name is
    // unknown.
    unknownState.replace(unknownState.find("ON_GROUND"), 9, "ON_GRASS_");
    for (const std::string& line : {std::string("{\"index\": 1"), std::string("{}"), unknownState}) {
        EXPECT_THROW(arena::parseRecord(line), std::runtime_error) << line;
    }
}

TEST(ArenaFightRecord, TotalsAddUpTheCounts) {
    const auto record = testsupport::madeUpRecord(3);
    EXPECT_EQ(arena::totalWounds(record), 5);
    EXPECT_EQ(arena::totalInnerDamage(record), 1);
}

}  // namespace
