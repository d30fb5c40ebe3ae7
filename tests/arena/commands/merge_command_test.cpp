#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena/arena_records.h"
#include "arena/transport/line_checksum.h"
#include "arena/transport/records_file.h"
#include "support/arena_runner.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::runTool;

arena::RunConfiguration aRun(arena::Shard shard) {
    arena::RunConfiguration run;
    run.seed = 7;
    run.fights = 3;
    run.world = {40, 50};
    run.timeLimitSeconds = 90;
    run.contentHash = "00112233aabbccdd";
    run.shard = shard;
    return run;
}

std::vector<std::string> linesOf(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void writeLines(const std::string& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines) out << line << "\n";
}

class ArenaMerge : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The records file of a shard of the made-up run, as a run writes it.
    std::string shardFile(const std::string& name, arena::Shard shard) const {
        const std::string file = path(name);
        const arena::RunConfiguration run = aRun(shard);
        auto writer = arena::RecordsWriter::create(file, run);
        for (int i = run.range().begin; i < run.range().end; ++i) {
            writer.append(arena::serializeRecord(testsupport::madeUpRecordOf(run, i)));
        }
        return file;
    }

private:
    fs::path dir_ = testsupport::uniqueTempPath("kelvaro_merge_test");
};

// Every single-bit flip and every one-digit change of a record line (its end of line too) is
// refused naming the file and a line, or leaves the report as it was: none gives another report.
TEST_F(ArenaMerge, NoChangedBitOrDigitOfARecordLineGivesAnotherReport) {
    const std::string file = shardFile("run.records", {1, 1});
    std::string original;
    std::string err;
    ASSERT_EQ(runTool({"merge", file, "--quiet"}, original, err), 0) << err;
    const std::vector<std::string> lines = linesOf(file);
    const std::string line = lines[2] + "\n";  // the second of three records
    const auto mergedWith = [&](const std::string& edited) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << lines[0] << "\n" << lines[1] << "\n" << edited
                                                                << lines[3] << "\n";
        std::string out;
        std::string messages;
        const int status = runTool({"merge", file, "--quiet"}, out, messages);
        if (status == 0) {
            EXPECT_EQ(out, original) << "a changed line gave another report: " << edited;
        } else {
            EXPECT_NE(messages.find(file + ": line "), std::string::npos) << messages;
        }
        return status != 0;
    };
    int refused = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string edited = line;
            edited[at] = static_cast<char>(edited[at] ^ (1 << bit));
            refused += mergedWith(edited) ? 1 : 0;
        }
        if (line[at] < '0' || line[at] > '9') continue;
        for (char digit = '0'; digit <= '9'; ++digit) {
            std::string edited = line;
            if (digit == line[at]) continue;
            edited[at] = digit;
            refused += mergedWith(edited) ? 1 : 0;
        }
    }
    EXPECT_GT(refused, static_cast<int>(line.size()) * 8 - 8);  // the checksum catches them, not luck
}

// Files written before lines carried checksums merge to the same report, said once each.
TEST_F(ArenaMerge, AFileWithoutChecksumsMergesAndSaysItsLinesAreNotVerified) {
    const std::string file = shardFile("run.records", {1, 1});
    std::string report;
    std::string err;
    ASSERT_EQ(runTool({"merge", file, "--quiet"}, report, err), 0) << err;
    std::vector<std::string> lines = linesOf(file);
    for (auto& line : lines) arena::withoutChecksum(line);
    writeLines(file, lines);
    std::string out;
    ASSERT_EQ(runTool({"merge", file, "--quiet"}, out, err), 0) << err;
    EXPECT_EQ(out, report);
    EXPECT_EQ(err, "kelvaro-arena: " + file + ": written before records carried checksums: lines not verified\n");
}

// An edited header whose checksum was made again is still held to its options' bounds, for a
// file that holds the whole run as for one shard among several.
TEST_F(ArenaMerge, AHeaderPastItsBoundsIsRefusedNamingTheKeyInOneFileAsInShards) {
    const std::vector<std::string> whole{shardFile("whole.records", {1, 1})};
    const std::vector<std::string> shards{shardFile("s1.records", {1, 3}), shardFile("s2.records", {2, 3}),
                                          shardFile("s3.records", {3, 3})};
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"world", "[128,-2147483648]"}, {"seed", "4294967299"}, {"skill_a", "1e30"}, {"steps_per_second", "0"},
             {"time_limit", "-60"}, {"assets", "\"\""}, {"fights", "4294967306"}}) {
        for (const auto* files : {&whole, &shards}) {
            const std::string edited = files->back();
            std::vector<std::string> lines = linesOf(edited);
            const std::vector<std::string> kept = lines;
            std::string headerLine = lines[0];
            arena::withoutChecksum(headerLine);
            auto header = nlohmann::json::parse(headerLine);
            header[key] = nlohmann::json::parse(value);
            lines[0] = arena::withChecksum(header.dump());
            writeLines(edited, lines);
            std::vector<std::string> arguments{"merge"};
            arguments.insert(arguments.end(), files->begin(), files->end());
            std::string out;
            std::string err;
            EXPECT_EQ(runTool(arguments, out, err), 1) << key;
            EXPECT_NE(err.find(edited + ": line 1: \"" + key + "\": "), std::string::npos) << err;
            EXPECT_EQ(out, "");
            writeLines(edited, kept);
        }
    }
}

}  // namespace
