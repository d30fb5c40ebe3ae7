#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <tuple>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "arena/transport/line_checksum.h"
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

// gtest builds a new fixture for each test, so the folder is made before each one and removed with
// its contents afterwards, even when an assertion failed.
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

// A process stopped between creating its records file and writing the header leaves it empty:
// resuming begins it again, while a merge still refuses it.
TEST_F(RecordsFile, ResumingAnEmptyFileBeginsItAgain) {
    const std::string file = path("empty.records");
    std::ofstream{file};
    int kept = 0;
    auto opened = arena::openRecords(file, aHeader(), true, [&kept](const auto&, const auto&) { ++kept; });
    EXPECT_EQ(kept, 0);
    EXPECT_THAT(opened.notices,
                testing::ElementsAre(file + ": empty (its process was stopped before its header): begun again"));
    opened.writer.append(arena::serializeRecord(testsupport::madeUpRecordOf(aHeader(), 4)));
    const auto read = arena::readRecords(file, [](const arena::RunConfiguration&) {}, [](const auto&, const auto&) {});
    EXPECT_EQ(read.header, aHeader());
    EXPECT_EQ(read.records, 1);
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

// A header holds the options of the run it names: each key is held to the bounds its option
// is, so a file edited past them (or by a number the key's type cannot hold) is refused naming
// the key rather than reported as a world of 128x-2147483648.
TEST_F(RecordsFile, AHeaderKeyPastItsOptionsBoundsIsRefusedNamingTheKey) {
    auto whole = aHeader();
    whole.shard = {1, 1};
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"world", "[128,4e93]", "4e+93 is not a whole number"},
        {"world", "[-7,0]", "must be at least 23x30"},
        {"world", "[128,-2147483648]", "must be at least 23x30"},
        {"world", "[128,4294967424]", "out of range"},
        {"world", "[5000,5000]", "must be at most 4096 tiles a side"},
        {"world", "[128]", "is not a pair of numbers"},
        {"seed", "4294967299", "number 4294967299 is out of range"},
        {"seed", "-1", "out of range"},
        {"seed", "7.5", "7.5 is not a whole number"},
        {"fights", "4294967306", "out of range"},
        {"fights", "0", "must be at least 1, got 0"},
        {"skill_a", "1e30", "must be 0 to 1000, got 1e+30"},
        {"skill_b", "-1", "must be 0 to 1000, got -1"},
        {"skill_b", "\"0\"", "\"0\" is not a number"},
        {"steps_per_second", "0", "0, but this build steps 60 times a simulated second"},
        {"steps_per_second", "-60", "-60, but this build steps 60"},
        {"time_limit", "0", "must be one step (1/60 s) to 86400 seconds, got 0"},
        {"time_limit", "1e9", "got 1000000000.0"},
        {"assets", "\"\"", "expects a path"},
        {"assets", "[]", "is not a string"},
        {"content_hash", "7", "7 is not a string"},
        {"shard", "[3,2]", "K/N needs 1 <= K <= N, got [3,2]"},
        {"shard", "[1,2147483648]", "out of range"},
        {"draw_algorithm", "1", "is not a string"},
        {"kelvaro_arena_records", "1.0", "1.0 is not a whole number"},
        {"edited_by", "\"me\"", "not a key of a records header"},
    };
    for (const auto& [key, value, message] : cases) {
        auto header = arena::configurationJson(whole);
        header[key] = nlohmann::json::parse(value);
        try {
            arena::parseHeader("f.records", header.dump());
            ADD_FAILURE() << key << " " << value << " read";
        } catch (const std::runtime_error& error) {
            const std::string expected = fmt::format("f.records: line 1: \"{}\": ", key);
            EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// Every line is written with its checksum and read back as it was before; a file of lines
// without one (written before lines carried them) reads the same and says it is not verified.
TEST_F(RecordsFile, LinesCarryChecksumsAndAFileWithoutThemStillReads) {
    const std::string file = path("checked.records");
    {
        auto writer = arena::RecordsWriter::create(file, aHeader());
        for (int i = 10; i < 13; ++i) writer.append(arena::serializeRecord(testsupport::madeUpRecordOf(aHeader(), i)));
    }
    std::vector<std::string> lines;
    const auto collect = [&lines](const arena::FightRecord&, const std::string& line) { lines.push_back(line); };
    EXPECT_TRUE(arena::readRecords(file, [](const auto&) {}, collect).checked);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], arena::serializeRecord(testsupport::madeUpRecordOf(aHeader(), 11)));

    std::ifstream in(file);
    std::string text;
    std::ofstream old(path("old.records"));
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(std::regex_search(line, std::regex(R"(,"checksum":"[0-9a-f]{8}"\}$)"))) << line;
        arena::withoutChecksum(line);
        old << line << "\n";
    }
    old.close();
    lines.clear();
    const arena::RecordsRead read = arena::readRecords(path("old.records"), [](const auto&) {}, collect);
    EXPECT_FALSE(read.checked);
    EXPECT_EQ(read.header, aHeader());
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(arena::uncheckedNotice("old.records"),
              "old.records: written before records carried checksums: lines not verified");
}

// A line that fails its checksum, or lost it in a file whose lines carry them, is refused by
// merge's reader and by --resume alike, naming the file and the line.
TEST_F(RecordsFile, ALineThatFailsItsChecksumIsRefusedNamingTheLine) {
    const std::string written = path("written.records");
    {
        auto writer = arena::RecordsWriter::create(written, aHeader());
        for (int i = 10; i < 13; ++i) writer.append(arena::serializeRecord(testsupport::madeUpRecordOf(aHeader(), i)));
    }
    std::vector<std::string> lines;
    std::ifstream in(written);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    using Edit = std::function<void(std::vector<std::string>&)>;
    const std::vector<std::tuple<Edit, int, std::string>> cases = {
        {[](auto& l) { l[2].replace(l[2].find("\"attacks\":") + 10, 1, "9"); }, 3, "does not match its checksum"},
        {[](auto& l) { arena::withoutChecksum(l[2]); }, 3, "no checksum, though its file's lines carry one"},
        {[](auto& l) { l[2].insert(l[2].size() - 2, "0"); }, 3, "its checksum is malformed"},
        {[](auto& l) { l[0].replace(l[0].find("\"seed\":7"), 8, "\"seed\":8"); }, 1, "does not match its checksum"},
    };
    for (const auto& [edit, line, message] : cases) {
        auto edited = lines;
        edit(edited);
        const std::string file = path("edited.records");
        {
            std::ofstream out(file);
            for (const auto& l : edited) out << l << "\n";
        }
        const std::string expected = fmt::format("{}: line {}: ", file, line);
        for (const bool resume : {false, true}) {
            try {
                if (resume) {
                    arena::openRecords(file, aHeader(), true, [](const auto&, const auto&) {});
                } else {
                    arena::readRecords(file, [](const auto&) {}, [](const auto&, const auto&) {});
                }
                ADD_FAILURE() << message << " read";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
                EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
            }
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
        // The refusal applies within one process too, although the message speaks of another.
        refused([&] { arena::RecordsWriter::reopen(file); }, "another process is writing it");
        refused([&] { arena::RecordsWriter::create(file, aHeader()); }, "exists already");
    }
    refused([&] { arena::RecordsWriter::create(file, aHeader()); }, "exists already");
    EXPECT_NO_THROW(arena::RecordsWriter::reopen(file)) << "the first writer is gone";
    EXPECT_EQ(arena::readHeader(file), aHeader());
}

}  // namespace
