#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "arena/evaluation/job.h"
#include "arena/evaluation/loaded_run.h"
#include "support/simulation_guard.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The content is read once, where the run is described: the processes that run its fights
// load it from what was read, so a folder gone by then changes nothing.
TEST(ArenaLoadedRun, TheFightsLoadTheContentReadWhenTheRunWasDescribed) {
    const testsupport::SimulationGuard guard;
    const auto level = spdlog::get_level();
    const fs::path copy = testsupport::uniqueTempPath("kelvaro_loaded_run");
    fs::copy("assets", copy, fs::copy_options::recursive);
    arena::RunConfiguration run;
    run.assetsDirectory = copy.string();
    run.fights = 4;
    run.world = {30, 32};
    run.timeLimitSeconds = 60;
    arena::LoadedRun loaded(run);
    loaded.describe();
    fs::remove_all(copy);

    std::vector<arena::FightRecord> records(4);
    for (const int workers : {1, 2}) {
        arena::FightLedger ledger({0, 4});
        const auto fights = arena::Job(nullptr, workers).evaluate("run", loaded);
        fights->run(ledger.range(), ledger, [&](const arena::FightRecord& r, const std::string&) {
            if (workers == 1) records[r.index] = r;
            EXPECT_EQ(r, records[r.index]) << "fight " << r.index;
        });
        EXPECT_TRUE(ledger.complete());
    }
    EXPECT_EQ(loaded.run().world, (arena::WorldSize{30, 32}));
    EXPECT_EQ(loaded.run().contentHash.size(), 16u);
    spdlog::set_level(level);
}

TEST(ArenaLoadedRun, AWorldTheArenaCannotRunIsRefusedNamingTheFile) {
    arena::RunConfiguration run;
    run.overrides = {overrides::parse("config.json:/world_data/width=5000")};
    try {
        static_cast<void>(arena::LoadedRun(run).world());
        ADD_FAILURE() << "a world of 5000 tiles a side was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("assets/config.json: \"world_data\": 5000x"), std::string::npos) << e.what();
    }
}

}  // namespace
