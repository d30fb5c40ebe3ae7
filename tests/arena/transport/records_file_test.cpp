#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "arena/transport/records_file.h"
#include "arena/arena_records.h"
#include "sim/replay.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

arena::RunConfiguration aHeader() {
    arena::RunConfiguration h;
    h.seed = 7;
    h.fights = 30;
    h.skillA = 1.5f;
    h.world = {40, 50};
    h.timeLimitSeconds = 90;
    h.contentHash = "00112233aabbccdd";
    h.shard = {2, 3};
    return h;
}

class RecordsFile : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    fs::path dir_ = testsupport::uniqueTempPath("kelvaro_records_file_test");
};

TEST_F(RecordsFile, WhatIsWrittenIsReadBackAndResumingAppendsAfterTheLastWholeLine) {
    const std::string file = path("run.records");
    {
        auto writer = arena::RecordsWriter::create(file, aHeader());
        for (int i = 10; i < 13; ++i) writer.append(arena::serializeRecord(testsupport::madeUpRecordOf(aHeader(), i)));
    }
    std::ofstream(file, std::ios::app) << R"({"index":13,"seed":)";  // a process killed mid-line

    std::vector<arena::FightRecord> seen;
    const auto collect = [&seen](const arena::FightRecord& r, const std::string&) { seen.push_back(r); };
    arena::RecordsRead read = arena::readRecords(file, [](const arena::RunConfiguration&) {}, collect);
    EXPECT_EQ(read.header, aHeader());
    EXPECT_EQ(read.records, 3);
    EXPECT_TRUE(read.truncated);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2], testsupport::madeUpRecordOf(aHeader(), 12));

    auto writer = arena::RecordsWriter::reopen(file);
    writer.keep(read.completeBytes);
    writer.append(arena::serializeRecord(testsupport::madeUpRecordOf(aHeader(), 13)));
    seen.clear();
    read = arena::readRecords(file, [](const arena::RunConfiguration&) {}, collect);
    EXPECT_FALSE(read.truncated);
    EXPECT_EQ(seen.back(), testsupport::madeUpRecordOf(aHeader(), 13));
}

TEST_F(RecordsFile, HeadersOfOneRunAgreeWhateverTheirShard) {
    auto other = aHeader();
    other.shard = {3, 3};
    EXPECT_EQ(arena::disagreement(aHeader(), other), "");
    const std::vector<std::pair<std::function<void(arena::RunConfiguration&)>, std::string>> cases = {
        {[](auto& h) { h.seed = 8; }, "\"seed\": 7 and 8"},
        {[](auto& h) { h.contentHash = "ffff"; }, "\"content_hash\": \"00112233aabbccdd\" and \"ffff\""},
        {[](auto& h) { h.overrides = {overrides::parse("a.json:/x=1")}; }, "\"overrides\": [] and [\"a.json:/x=1\"]"},
        {[](auto& h) { h.world.width = 41; }, "\"world\": [40,50] and [41,50]"},
        {[](auto& h) { h.shard = {1, 4}; }, "\"shard\": of 3 and of 4 shards"},
        {[](auto& h) { h.drawAlgorithm = "pcg32"; }, "\"draw_algorithm\": \"mt19937+libstdc++12\" and \"pcg32\""},
        {[](auto& h) { h.comparison = arena::ComparisonSide{"baseline", "", {}, {}}; },
         "\"comparison\": null and {\"primary\":\"\",\"side\":\"baseline\"}"},
        {[](auto& h) { h.comparison = arena::ComparisonSide{"candidate-2", "wounds", "a.json:/x", {"1", "[2]"}}; },
         "\"comparison\": null and {\"primary\":\"wounds\",\"side\":\"candidate-2\",\"sweep\":\"a.json:/x\",\"values\":[\"1\",\"[2]\"]}"},
    };
    for (const auto& [change, message] : cases) {
        auto changed = aHeader();
        change(changed);
        EXPECT_EQ(arena::disagreement(aHeader(), changed), message);
        EXPECT_EQ(arena::parseHeader("f", arena::headerLine(changed)), changed) << message;
    }
}

// Files written before headers named the draw algorithm were made under this build's.
TEST_F(RecordsFile, AHeaderThatNamesNoDrawAlgorithmIsOfThisBuildsDraws) {
    auto header = arena::configurationJson(aHeader());
    header.erase("draw_algorithm");
    EXPECT_EQ(arena::parseHeader("f", header.dump()), aHeader());
}

// A records file of a build of before names the content by the hash of its bytes; the content
// here goes by that hash and by the one of what it means, so a resume or a merge of the two
// agrees, while a hash the content does not go by still parts them.
TEST_F(RecordsFile, AHeaderOfBeforeNamingTheContentByItsBytesAgreesWithOneOfNow) {
    const auto content = sim::contentIdentity("assets");
    ASSERT_NE(content.hash, content.bytesHash);
    auto now = aHeader();
    now.contentHash = content.hash;
    auto before = now;
    before.contentHash = content.bytesHash;
    EXPECT_EQ(arena::disagreement(now, before), "");
    EXPECT_EQ(arena::disagreement(before, now), "");
    auto elsewhere = before;
    elsewhere.assetsDirectory = "tests";
    EXPECT_NE(arena::disagreement(now, elsewhere), "") << "another folder's content vouches for nothing";
    auto foreign = now;
    foreign.contentHash = "00112233aabbccdd";
    EXPECT_EQ(arena::disagreement(now, foreign), "\"content_hash\": \"" + content.hash + "\" and \"00112233aabbccdd\"");

    const std::string file = path("before.records");
    arena::RecordsWriter::create(file, before).append(arena::serializeRecord(testsupport::madeUpRecordOf(before, 10)));
    int kept = 0;
    const auto opened = arena::openRecords(file, now, true, [&kept](const arena::FightRecord&, const std::string&) { ++kept; });
    EXPECT_EQ(kept, 1) << "resumed where the build of before stopped";
}

TEST_F(RecordsFile, AFileThatIsNoRecordsFileIsRefusedNamingItAndTheLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "no records header"},
        {"{\"version\": 1}\n", "line 1: \"kelvaro_arena_records\": missing"},
        {"not json\n", "line 1: not a records header"},
        {arena::headerLine(aHeader()) + "\n{\"index\": 1}\n", "line 2: malformed fight record"},
        {R"({"kelvaro_arena_records":1,"seed":1,"fights":1,"skill_a":0,"skill_b":0,"world":[30,32],"time_limit":5,)"
         R"("steps_per_second":60,"assets":"a","content_hash":"0","overrides":["no pointer"],"shard":[1,1]})" "\n",
         "line 1: \"overrides\": --set expects FILE:POINTER=VALUE"},
    };
    for (const auto& [text, message] : cases) {
        const std::string file = path("bad.records");
        std::ofstream(file) << text;
        try {
            arena::readRecords(file, [](const arena::RunConfiguration&) {}, [](const auto&, const auto&) {});
            ADD_FAILURE() << "read " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind(file + ": ", 0), 0u) << error.what();
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// Each record carries its index and seed: a record that is not fight i of the run its header
// names, or shows what no fight can, is refused with the file and the line.
TEST_F(RecordsFile, ARecordThatIsNotOfItsRunIsRefusedNamingTheLine) {
    using Change = std::function<void(arena::FightRecord&)>;
    const std::vector<std::pair<Change, std::string>> cases = {
        {[](auto& r) { r.frames = -100; }, "fight 11: a count below 0"},
        {[](auto& r) { r.seed += 1; }, "records of another run"},
        {[](auto& r) { r.index = 30; }, "fight 30 is not one of the run's fights 0 to 29"},
        {[](auto& r) { r.frames = 5401; }, "do not fit a time limit of 5400 frames"},
        {[](auto& r) { r.attacks = r.turns + 1; }, "more attacks than turns"},
        {[](auto& r) { r.actions.begin()->second += 1; }, "actions add up to"},
        {[](auto& r) { r.innerDamage.begin()->second = 99; }, "more inner damage than wounds"},
        {[](auto& r) { r.statesEntered.begin()->second = -1; }, "a count below 0"},
        {[](auto& r) { r.bloodLossA = -1; }, "a blood loss that is not"},
        {[](auto& r) { r.woundsByAction[game::ActionEvent::STRIKE_KICK] = arena::totalWounds(r) + 1; }, "more than its"},
        {[](auto& r) { r.woundsByAction[game::ActionEvent::STRIKE_KICK] = -1; }, "a count below 0"},
        {[](auto& r) { r.winnerDeathFrames = 10; }, "a winner who bled out 10 frames after the loser, in a draw"},
        {[](auto& r) { r.winnerDeathFrames = -1; }, "a count below 0"},
    };
    for (const auto& [change, message] : cases) {
        const std::string file = path("edited.records");
        fs::remove(file);
        {
            auto writer = arena::RecordsWriter::create(file, aHeader());
            writer.append(arena::serializeRecord(testsupport::madeUpRecordOf(aHeader(), 10)));
            auto record = testsupport::madeUpRecordOf(aHeader(), 11);
            if (record.index == 11) change(record);
            writer.append(arena::serializeRecord(record));
        }
        try {
            arena::readRecords(file, [](const arena::RunConfiguration&) {}, [](const auto&, const auto&) {});
            ADD_FAILURE() << "read a record with " << message;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(file + ": line 3: "), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// A records file has one writer: a new file never replaces one that is there, and a second
// writer of the same file is refused while the first holds it.
TEST_F(RecordsFile, ARecordsFileHasOneWriter) {
    const std::string file = path("one.records");
    const auto refused = [&](const std::function<void()>& open, const std::string& message) {
        try {
            open();
            ADD_FAILURE() << "opened twice: " << message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind(file + ": " + message, 0), 0u) << error.what();
        }
    };
    {
        auto first = arena::RecordsWriter::create(file, aHeader());
        refused([&] { arena::RecordsWriter::reopen(file); }, "another process is writing it");
        refused([&] { arena::RecordsWriter::create(file, aHeader()); }, "exists already");
    }
    refused([&] { arena::RecordsWriter::create(file, aHeader()); }, "exists already");
    EXPECT_NO_THROW(arena::RecordsWriter::reopen(file)) << "the first writer is gone";
    EXPECT_EQ(arena::readHeader(file), aHeader());
}

}  // namespace
