#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "arena/commands/arena_tool.h"
#include "support/arena_runner.h"
#include "arena/commands/run_outputs.h"
#include "arena/evaluation/job.h"
#include "arena/fight/fight.h"
#include "sim/replay.h"
#include "sim/saved_world.h"
#include "support/simulation_guard.h"
#include "support/temp_folder.h"

namespace {

using testsupport::runTool;

using arena::FightRecord;

// A fight test loads the content into this process (a run's fights load it in processes of
// their own); everything it loaded is put back afterwards.
class ArenaRun : public ::testing::Test {
protected:
    void SetUp() override { level_ = spdlog::get_level(); }
    void TearDown() override { spdlog::set_level(level_); }

    struct SmallRun {
        arena::RunConfiguration run;
        int workers = 0;
    };

    static SmallRun smallRun(std::uint32_t seed, int workers) {
        SmallRun run;
        run.run.fights = 6;
        run.run.seed = seed;
        run.run.world = {30, 32};
        run.run.timeLimitSeconds = 150;
        run.workers = workers;
        return run;
    }

    // Every record of the run, in fight order, through the evaluation a comparison uses.
    static std::vector<FightRecord> recordsOf(const SmallRun& run) {
        arena::LoadedRun loaded(run.run);
        loaded.describe();
        const auto fights = arena::Job(nullptr, run.workers).evaluate("run", loaded);
        arena::FightLedger ledger(arena::shardRange(run.run.fights, run.run.shard));
        std::vector<FightRecord> records(static_cast<std::size_t>(run.run.fights));
        fights->run(ledger.range(), ledger,
                    [&records](const FightRecord& record, const std::string&) { records[record.index] = record; });
        EXPECT_TRUE(ledger.complete());
        return records;
    }

    static std::string reportOf(const SmallRun& run) {
        arena::LoadedRun loaded(run.run);
        loaded.describe();
        return arena::formatReport(loaded.run(), {0, run.run.fights},
                                   arena::summarize(recordsOf(run), arena::frameSeconds));
    }

private:
    spdlog::level::level_enum level_ = spdlog::level::info;
    testsupport::SimulationGuard guard_;
};

// Adds up the second member of each entry, so it serves any map of counts. The total is a long
// long to leave room beyond the single counts, and an empty map gives 0.
template <typename Map>
long long sumOf(const Map& counts) {
    long long total = 0;
    for (const auto& entry : counts) total += entry.second;
    return total;
}

TEST_F(ArenaRun, ASeededRunIsConsistent) {
    const SmallRun run = smallRun(5, 2);
    const std::vector<FightRecord> records = recordsOf(run);
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(arena::LoadedRun(run.run).world().width, 30);
    const int limit = arena::timeLimitFrames(run.run.timeLimitSeconds);
    int deaths = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const FightRecord& r = records[i];
        SCOPED_TRACE("fight " + std::to_string(i));
        EXPECT_EQ(r.index, static_cast<int>(i));
        EXPECT_EQ(r.seed, arena::fightSeed(5, r.index));
        EXPECT_EQ(sumOf(r.actions), r.turns);
        EXPECT_LE(r.attacks, r.turns);
        EXPECT_LE(r.counters + r.counterFumbles, r.attacks);
        EXPECT_LE(r.slips, r.attackerFumbles);
        EXPECT_LE(r.attackerFumbles, r.attacks);
        EXPECT_LE(arena::totalInnerDamage(r), arena::totalWounds(r));
        EXPECT_LE(r.frames, limit);
        if (r.cause == arena::EndCause::TIME_LIMIT) {
            EXPECT_EQ(r.outcome, arena::Outcome::DRAW);
            EXPECT_EQ(r.frames, limit);
        } else {
            ++deaths;
            EXPECT_LT(r.frames, limit + 1);
            const double loserLoss = r.outcome == arena::Outcome::SIDE_A_WINS ? r.bloodLossB : r.bloodLossA;
            EXPECT_GT(loserLoss, 20.0) << "death comes from blood loss past 20";
        }
    }
    EXPECT_GT(deaths, 0) << "some fight of a 150-second limit ends in a death";

    const auto summary = arena::summarize(records, arena::frameSeconds);
    EXPECT_EQ(summary.winsA + summary.winsB + summary.draws, summary.fights);
    EXPECT_EQ(sumOf(summary.causes), summary.fights);
    EXPECT_EQ(sumOf(summary.actions), summary.turns);
    EXPECT_GT(summary.attacks, 0);
    EXPECT_GT(sumOf(summary.wounds), 0);
    EXPECT_GT(sumOf(summary.statesEntered), 0);
}

TEST_F(ArenaRun, TheSameSeedGivesTheSameReportWhateverTheWorkers) {
    const std::string oneWorker = reportOf(smallRun(11, 1));
    // The runs are compared as whole reports, so one figure that depended on how fights are shared
    // among workers would show. Another seed has to change the text.
    EXPECT_EQ(reportOf(smallRun(11, 3)), oneWorker);
    EXPECT_NE(reportOf(smallRun(12, 2)), oneWorker);
}

// Death clears a fighter's states; narrating them as states left would have the dead stand
// up and breathe again. The death line is the last line that names the dead.
TEST_F(ArenaRun, NoLineNamesAFighterAfterItsDeath) {
    spdlog::set_level(spdlog::level::off);
    arena::prepareSimulation("assets", arena::WorldSize{30, 32});
    const sim::SavedWorld prepared;
    arena::RunConfiguration settings;
    settings.seed = 3;
    settings.timeLimitSeconds = 300;
    const std::string died = " has died from blood loss.";
    int deaths = 0;
    for (int index = 0; index < 24; ++index) {
        SCOPED_TRACE("fight " + std::to_string(index));
        prepared.restore();
        sim::NarrationCapture narration;
        arena::runFight(settings, index, &narration);
        const auto& lines = narration.lines();
        const auto death = std::find_if(lines.begin(), lines.end(),
                                        [&](const sim::ReplayLine& l) { return l.text.ends_with(died); });
        if (death == lines.end()) continue;
        ++deaths;
        const std::string name = death->text.substr(0, death->text.size() - died.size());
        for (auto later = death + 1; later != lines.end(); ++later) {
            EXPECT_EQ(later->text.find(name), std::string::npos) << later->text;
        }
    }
    EXPECT_GT(deaths, 12);
}

TEST_F(ArenaRun, BadOptionsAreAUsageErrorWithStatusTwo) {
    std::string out;
    std::string err;
    EXPECT_EQ(runTool({"--fights", "zero"}, out, err), 2);
    EXPECT_TRUE(out.empty());
    // The message comes first, then a blank line and the usage. Asking for help prints the same
    // usage to the normal output instead, with status 0.
    EXPECT_EQ(err.rfind("kelvaro-arena: --fights expects a number, got \"zero\"\n\nusage: kelvaro-arena", 0), 0u);
    EXPECT_EQ(runTool({"--help"}, out, err), 0);
    EXPECT_EQ(out, arena::usageText());
}

TEST_F(ArenaRun, MissingContentIsAFailureNamingTheFile) {
    std::string out;
    std::string err;
    // The arguments are well formed and the failure comes from the content, hence status 1 and not
    // the 2 of a usage error.
    EXPECT_EQ(runTool({"--assets", "no-such-assets", "--fights", "1", "--quiet"}, out, err), 1);
    EXPECT_NE(err.find("no-such-assets"), std::string::npos) << err;
    EXPECT_TRUE(out.empty());
}

TEST_F(ArenaRun, TheToolPrintsTheReportAndWritesTheFiles) {
    const auto stem = testsupport::uniqueTempPath("kelvaro_arena_run_test").string();
    const std::string csv = stem + ".csv";
    const std::string png = stem + ".png";
    std::string out;
    std::string err;
    ASSERT_EQ(runTool({"--fights", "2", "--seed", "3", "--world", "30x32", "--time-limit", "20", "--workers", "2",
                       "--csv", csv, "--histogram", png, "--quiet"},
                      out, err),
              0)
        << err;
    EXPECT_EQ(out.rfind("Kelvaro arena: 2 fights, seed 3, skill A 0, skill B 0, world 30x32, time limit 20 s", 0), 0u);
    EXPECT_TRUE(err.empty());
    std::ifstream csvFile(csv);
    std::string line;
    int rows = 0;
    while (std::getline(csvFile, line)) ++rows;
    // Two fights take a line each below the heading line.
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(std::filesystem::exists(png));
    std::filesystem::remove(csv);
    std::filesystem::remove(png);
}

// A saved fight is the fight the report counted: saving changes no figure, the file names
// the run, and a fight saved twice (alone, and among all) is the same file.
TEST_F(ArenaRun, SavedFightsAreReplayFilesOfTheCountedFights) {
    const auto dir = testsupport::uniqueTempPath("kelvaro_arena_saved_fights");
    // The folder is removed and not made again, so the tool has to create it, and its subfolder,
    // when it saves.
    std::filesystem::remove_all(dir);
    const std::vector<std::string> run{"--fights", "3", "--seed", "3", "--world", "30x32", "--time-limit", "60",
                                       "--workers", "2", "--quiet"};
    std::string plain;
    std::string saved;
    std::string err;
    ASSERT_EQ(runTool(run, plain, err), 0) << err;
    // A copy, so both runs share their arguments and differ only in what they save. The two
    // reports must then be identical.
    auto saving = run;
    saving.insert(saving.end(), {"--save-fight", "1", (dir / "one.json").string(), "--save-fights", (dir / "all").string()});
    ASSERT_EQ(runTool(saving, saved, err), 0) << err;
    EXPECT_EQ(saved, plain);

    const auto replay = sim::readReplay((dir / "one.json").string());
    // The file holds the seed of the run and the fight's index, not a seed derived for that fight.
    EXPECT_EQ(replay.runSeed, 3u);
    EXPECT_EQ(replay.fightIndex, 1);
    EXPECT_EQ(replay.worldWidth, 30);
    EXPECT_EQ(replay.timeLimitSeconds, 60);
    EXPECT_EQ(replay.contentHash, sim::contentHash("assets"));
    ASSERT_FALSE(replay.lines.empty());
    EXPECT_EQ(replay.lines.front().text.find("[color"), std::string::npos);
    // Fight 1 was given a file of its own, so the folder receives only the other two.
    EXPECT_FALSE(std::filesystem::exists(dir / "all" / "fight-1.json"));
    for (const int index : {0, 2}) {
        EXPECT_TRUE(std::filesystem::exists(dir / "all" / ("fight-" + std::to_string(index) + ".json"))) << index;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
