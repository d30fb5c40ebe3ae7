#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "arena/fight/fight_record.h"
#include "arena/arena_records.h"

namespace {

TEST(ArenaFightRecord, ALineOfJsonGivesBackTheSameRecord) {
    for (int index : {0, 1, 7}) {
        const arena::FightRecord record = testsupport::madeUpRecord(index);
        const std::string line = arena::serializeRecord(record);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(arena::parseRecord(line), record);
    }
}

// Records files written before keep being read and compared byte for byte: a line is the JSON
// document writer's own spelling (keys in byte order, shortest round-trip numbers).
TEST(ArenaFightRecord, ALineIsSpelledAsTheDocumentWriterSpellsIt) {
    const double bloodLosses[] = {0.0, -0.0, 0.1, 1.0 / 3, 1e-7, 123456789.125, 1e17, 1e300,
                                  std::numeric_limits<double>::denorm_min()};
    for (const double loss : bloodLosses) {
        arena::FightRecord record = testsupport::madeUpRecord(5);
        record.bloodLossA = loss;
        record.seed = std::numeric_limits<std::uint32_t>::max();
        record.index = -1;
        record.statesEntered[game::CombatantState::BLEEDING] = 4;
        record.actions[game::ActionEvent::STRIKE_PUNCH_JAB] = 1;
        const std::string line = arena::serializeRecord(record);
        EXPECT_EQ(line, nlohmann::json::parse(line).dump()) << loss;
        EXPECT_EQ(arena::parseRecord(line), record) << loss;
    }
    const std::string empty = arena::serializeRecord(arena::FightRecord{});
    EXPECT_EQ(empty, nlohmann::json::parse(empty).dump());
}

// The wounds each action dealt and the winner's fate came after the other keys: they travel, and
// a line written before them, by either reader, reads them as none.
TEST(ArenaFightRecord, KeysAddedLaterTravelAndALineWithoutThemReadsThemAsNone) {
    arena::FightRecord record = testsupport::madeUpRecord(0);
    record.woundsByAction = {{game::ActionEvent::STRIKE_KICK, 2}};
    record.winnerDeathFrames = 30;
    const std::string line = arena::serializeRecord(record);
    EXPECT_EQ(line, nlohmann::json::parse(line).dump());
    EXPECT_EQ(arena::parseRecord(line), record);

    nlohmann::json old = nlohmann::json::parse(line);
    old.erase("woundsByAction");
    old.erase("winnerDeathFrames");
    arena::FightRecord before = record;
    before.woundsByAction.clear();
    before.winnerDeathFrames = 0;
    EXPECT_EQ(arena::scanRecord(old.dump()), before);
    EXPECT_EQ(arena::readRecordJson(old.dump()), before);
}

TEST(ArenaFightRecord, EnumeratorsTravelByName) {
    const std::string line = arena::serializeRecord(testsupport::madeUpRecord(1));
    EXPECT_NE(line.find("\"SIDE_B_WINS\""), std::string::npos);
    EXPECT_NE(line.find("\"ARTERY_FEMORAL\""), std::string::npos);
    EXPECT_NE(line.find("[\"HEAD\",\"OPEN_WOUND_CUT\",2]"), std::string::npos);
}

// Lines are read without a full JSON parser when they are as written; any other spelling of
// the same record reads the same, and a record that lacks a key is refused.
TEST(ArenaFightRecord, OtherSpellingsReadTheSameAndMalformedLinesAreRefused) {
    const arena::FightRecord record = testsupport::madeUpRecord(4);
    std::string spaced = arena::serializeRecord(record);
    spaced.replace(spaced.find("\"index\":"), 8, "\"index\" :  ");
    EXPECT_EQ(arena::parseRecord(spaced), record);

    const std::string line = arena::serializeRecord(testsupport::madeUpRecord(0));
    std::string unknownState = line;
    unknownState.replace(unknownState.find("ON_GROUND"), 9, "ON_GRASS_");
    std::string withoutSlips = line;
    withoutSlips.erase(withoutSlips.find("\"slips\":1,"), 10);
    for (const std::string& bad : {std::string("{\"index\": 1"), std::string("{}"), unknownState, withoutSlips,
                                   line + "x"}) {
        EXPECT_THROW(arena::parseRecord(bad), std::runtime_error) << bad;
    }
}

// Passing a record on needs its index alone: read off a line as written, from the whole
// record otherwise, and a line that holds no record is refused as parseRecord refuses it.
TEST(ArenaFightRecord, TheIndexIsReadWithoutTheRest) {
    const std::string line = arena::serializeRecord(testsupport::madeUpRecord(1234567));
    std::string spaced = line;
    spaced.replace(spaced.find("\"index\":"), 8, "\"index\" :  ");
    std::string first = line;  // the key first, with no comma before it
    first.erase(first.find(",\"index\":1234567"), 16);
    first.insert(1, "\"index\":1234567,");
    for (const std::string& same : {line, spaced, first}) EXPECT_EQ(arena::recordIndex(same), 1234567) << same;
    for (const std::string& bad : {std::string("{\"index\": 1"), std::string("{}"), std::string(",\"index\":x}")}) {
        EXPECT_THROW(arena::recordIndex(bad), std::runtime_error) << bad;
    }
}

TEST(ArenaFightRecord, TotalsAddUpTheCounts) {
    const auto record = testsupport::madeUpRecord(3);
    EXPECT_EQ(arena::totalWounds(record), 5);
    EXPECT_EQ(arena::totalInnerDamage(record), 1);
}

}  // namespace
