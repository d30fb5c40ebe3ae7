#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "sim/fight_limits.h"
#include "sim/replay.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

sim::Replay sampleReplay() {
    sim::Replay replay;
    // Above 2147483647, so a seed that passed through a signed 32-bit integer would not come back
    // unchanged.
    replay.runSeed = 4000000000u;
    replay.fightIndex = 3;
    replay.worldWidth = 30;
    replay.worldHeight = 32;
    // 1.5 has an exact binary form, so the round trip can be compared with EXPECT_EQ.
    replay.skillA = 1.5f;
    replay.skillB = 0;
    replay.timeLimitSeconds = 150;
    replay.assetsDirectory = "assets";
    replay.contentHash = "0123456789abcdef";
    // Two lines share step 12: steps may repeat from line to line, but not go back.
    replay.lines = {{12, "Ana punches Bo."}, {12, "Bo reels."}, {75, "Bo dies."}};
    return replay;
}

class ReplayFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the folder, so tests of this fixture don't touch each
        // other's files even when run in parallel.
        folder_ = fs::temp_directory_path() /
                  ("kelvaro-replay-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& text) const {
        const auto path = (folder_ / name).string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the caller reads it.
        std::ofstream(path) << text;
        return path;
    }

    fs::path folder_;
};

TEST_F(ReplayFile, WrittenAndReadBackUnchanged) {
    const auto path = (folder_ / "fight.json").string();
    sim::writeReplay(path, sampleReplay());
    const auto read = sim::readReplay(path);
    const auto expected = sampleReplay();
    EXPECT_EQ(read.runSeed, expected.runSeed);
    EXPECT_EQ(read.fightIndex, expected.fightIndex);
    EXPECT_EQ(read.worldWidth, expected.worldWidth);
    EXPECT_EQ(read.worldHeight, expected.worldHeight);
    EXPECT_EQ(read.skillA, expected.skillA);
    EXPECT_EQ(read.timeLimitSeconds, expected.timeLimitSeconds);
    EXPECT_EQ(read.assetsDirectory, expected.assetsDirectory);
    EXPECT_EQ(read.contentHash, expected.contentHash);
    EXPECT_EQ(read.lines, expected.lines);
}

// Files of runs without overrides stay as they were; a run's overrides come back as written.
TEST_F(ReplayFile, OverridesAreWrittenOnlyWhenThereAreSome) {
    EXPECT_FALSE(json::parse(sim::replayAsJson(sampleReplay())).contains("overrides"));
    auto replay = sampleReplay();
    // The first override contains quotes, which JSON has to escape, so the round trip covers
    // escaping as well.
    replay.overrides = {"raws/en/colors.json:/0/name=\"A\"", "config.json:/seed=3"};
    const auto path = (folder_ / "fight.json").string();
    sim::writeReplay(path, replay);
    EXPECT_EQ(sim::readReplay(path).overrides, replay.overrides);
}

// The parting object comes back as written, its time from its step; its optional keys stay out
// when they hold nothing.
TEST_F(ReplayFile, APartingIsWrittenOnlyWhenThereIsOne) {
    const auto path = (folder_ / "fight.json").string();
    auto replay = sampleReplay();
    sim::writeReplay(path, replay);
    EXPECT_FALSE(sim::readReplay(path).parting.has_value());
    EXPECT_FALSE(json::parse(sim::replayAsJson(replay)).contains("parting"));

    const std::vector<sim::ReplayParting> partings{
        {750, 9, "Ana's STRIKE_ELBOW wound roll: 0.312 fell in OPEN_WOUND_CUT",
         "raws/en/combat_attack_wounds_map.json:/STRIKE_ELBOW/woundTypes/3/chance 0.2 \u2192 0.4"},
        {12, std::nullopt, "Bo's counter: the draw only moved in the sequence", ""},
    };
    for (const auto& parting : partings) {
        replay.parting = parting;
        sim::writeReplay(path, replay);
        EXPECT_EQ(sim::readReplay(path), replay);
        const json written = json::parse(sim::replayAsJson(replay))["parting"];
        EXPECT_EQ(written["time"], sim::stepTime(parting.step));
        EXPECT_EQ(written.contains("turn"), parting.turn.has_value());
        EXPECT_EQ(written.contains("value"), !parting.value.empty());
    }
}

TEST_F(ReplayFile, ABadFileIsRefusedNamingTheFileAndTheKey) {
    const json good = json::parse(sim::replayAsJson(sampleReplay()));
    struct Case {
        std::string name;
        std::string text;
        std::string key;
    };
    auto with = [&good](const std::string& key, const json& value) {
        json changed = good;
        changed[key] = value;
        return changed.dump();
    };
    auto without = [&good](const std::string& key) {
        json changed = good;
        changed.erase(key);
        return changed.dump();
    };
    // A good parting with some keys changed or one left out.
    auto parting = [](const json& changes, const std::string& without = "") {
        json object{{"step", 750}, {"time", "12.50 s"}, {"turn", 9}, {"draw", "Ana's wound roll"}, {"value", "a:/b 1 \u2192 2"}};
        for (const auto& [key, value] : changes.items()) object[key] = value;
        if (!without.empty()) object.erase(without);
        return object;
    };
    json backwards = good;
    backwards["narration"][1]["step"] = 5;
    json textless = good;
    textless["narration"][2].erase("text");
    const std::vector<Case> cases{
        {"not JSON", "{\"version\": 1,", "unparsable JSON"},
        {"seed given twice", "{\"version\": 1, \"seed\": 1,\n\"seed\": 2}", "/seed: duplicate key \"seed\" on lines 1 and 2"},
        {"number beyond a double", "{\"version\": 1, \"seed\": 1e999}", "/seed: number 1e999 on line 1 is too large"},
        {"not an object", "[1, 2]", "(top)"},
        {"wrong version", with("version", 99), "\"version\""},
        {"no seed", without("seed"), "\"seed\""},
        {"no narration", without("narration"), "\"narration\""},
        {"negative seed", with("seed", -1), "\"seed\""},
        {"fractional fight", with("fight", 1.5), "\"fight\""},
        {"tiny world", with("world_width", 3), "\"world_width\""},
        {"huge world", with("world_height", 1000000), "\"world_height\""},
        {"absurd skill", with("skill_a", 1e30), "\"skill_a\""},
        {"text skill", with("skill_b", "high"), "\"skill_b\""},
        {"zero time limit", with("time_limit", 0), "\"time_limit\""},
        {"narration not a list", with("narration", "x"), "\"narration\""},
        {"line back in time", backwards.dump(), "\"narration/1/step\""},
        {"line without text", textless.dump(), "\"narration/2/text\""},
        {"overrides not a list", with("overrides", "x"), "\"overrides\""},
        {"override not a string", with("overrides", json::array({1})), "\"overrides/0\""},
        {"override without a value", with("overrides", json::array({"a.json:/x"})), "\"overrides/0\""},
        {"parting not an object", with("parting", "at 12.50 s"), "\"parting\": must be an object"},
        {"parting with an unknown key", with("parting", parting({{"valeu", "x"}})), "\"parting/valeu\": unknown key"},
        {"parting without a step", with("parting", parting({}, "step")), "\"parting/step\": missing"},
        {"parting past the time limit", with("parting", parting({{"step", 9001}, {"time", "150.02 s"}})),
         "\"parting/step\""},
        {"parting at another time", with("parting", parting({{"time", "12.00 s"}})),
         "\"parting/time\": \"12.00 s\" is not the time of step 750 (12.50 s)"},
        {"parting at a fractional turn", with("parting", parting({{"turn", 2.5}})), "\"parting/turn\""},
        {"parting without a draw", with("parting", parting({}, "draw")), "\"parting/draw\": missing"},
        {"parting with an empty draw", with("parting", parting({{"draw", ""}})), "\"parting/draw\": is empty"},
        {"parting with an empty value", with("parting", parting({{"value", ""}})), "\"parting/value\": is empty"},
        {"parting value not a string", with("parting", parting({{"value", 0.4}})), "\"parting/value\": must be a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = write("bad.json", c.text);
        try {
            sim::readReplay(path);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(sim::readReplay((folder_ / "missing.json").string()), std::runtime_error);
}

// Replay files come from other people: a folder, or a file larger than any fight writes (a
// gigabyte of spaces), is refused by its name before anything is read.
TEST_F(ReplayFile, AFolderOrAnOversizedFileIsRefusedUnread) {
    // The folder is named like a replay file, so its name alone does not give it away.
    const auto folder = (folder_ / "fights.json").string();
    fs::create_directories(folder);
    struct Case {
        std::string path;
        std::string said;
    };
    std::vector<Case> cases{{folder, folder + ": is a folder, not a replay file"}};
    // The first size is one byte over the limit, the second is 1073741824 bytes. Both elements
    // need the same type for the list to be deduced, hence std::uintmax_t{1}.
    for (const std::uintmax_t size : {sim::maximumReplayBytes + 1, std::uintmax_t{1} << 30}) {
        const auto path = (folder_ / fmt::format("{}.json", size)).string();
        // The stream closes at the end of the statement, so the spaces are in the file before it
        // is resized; a later flush could otherwise write after the resize.
        std::ofstream(path) << std::string(4096, ' ');
        fs::resize_file(path, size);  // sparse beyond the spaces: nothing is written
        cases.push_back({path, fmt::format("{}: {} bytes, more than any fight's replay holds", path, size)});
    }
    for (const auto& c : cases) {
        try {
            sim::readReplay(c.path);
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
}

TEST(ReplayText, StepTimesAreWholeHundredths) {
    EXPECT_EQ(sim::stepTime(0), "0.00 s");
    // Sixty steps make a second: 750 / 60 is 12.50, and one step, 0.0167 s, rounds up to 0.02
    // below.
    EXPECT_EQ(sim::stepTime(750), "12.50 s");
    EXPECT_EQ(sim::stepTime(1), "0.02 s");
}

}  // namespace
