#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "arena/transport/workers.h"
#include "arena/arena_records.h"
#include "support/temp_folder.h"

namespace {

using arena::FightRecord;

// The records in the order they came back.
std::vector<FightRecord> runMadeUp(arena::FightLedger& ledger, int workers, const arena::FightFunction& fight) {
    std::vector<FightRecord> records;
    arena::runInWorkers(ledger, workers, fight, [&records](int index, const std::string& line) {
        records.push_back(arena::parseRecord(line));
        EXPECT_EQ(index, records.back().index);
    });
    return records;
}

const arena::FightFunction madeUp = [](int index) { return testsupport::madeUpRecord(index); };

// Several workers finish in no fixed order, so the indices are sorted before they are compared; a
// fight that came back twice would still show as a duplicate.
std::vector<int> indicesOf(std::vector<FightRecord> records) {
    std::vector<int> indices;
    for (const auto& r : records) indices.push_back(r.index);
    std::sort(indices.begin(), indices.end());
    return indices;
}

TEST(ArenaWorkers, EveryDueFightComesBackOnceWhateverTheWorkerCount) {
    for (const int workers : {1, 3, 8}) {
        SCOPED_TRACE(workers);
        arena::FightLedger ledger({0, 9});
        const auto records = runMadeUp(ledger, workers, madeUp);
        EXPECT_EQ(indicesOf(records), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        for (const auto& record : records) EXPECT_EQ(record, testsupport::madeUpRecord(record.index));
        EXPECT_TRUE(ledger.complete());
    }
}

TEST(ArenaWorkers, OnlyTheFightsNotYetReceivedAreRun) {
    arena::FightLedger ledger({10, 20});
    for (const int done : {10, 13, 14, 19}) ledger.receive(done);
    // Fights 10, 13, 14 and 19 are already in the ledger, which leaves these six of the ten.
    EXPECT_EQ(indicesOf(runMadeUp(ledger, 2, madeUp)), (std::vector<int>{11, 12, 15, 16, 17, 18}));
    arena::FightLedger finished({0, 1});
    finished.receive(0);
    EXPECT_TRUE(runMadeUp(finished, 2, madeUp).empty());
}

TEST(ArenaWorkers, AFightsExceptionIsReportedByTheParent) {
    const auto failing = [](int index) {
        if (index == 3) throw std::runtime_error("assets/raws/en/combat.json: bad chance");
        return testsupport::madeUpRecord(index);
    };
    arena::FightLedger ledger({0, 6});
    try {
        runMadeUp(ledger, 2, failing);
        ADD_FAILURE() << "the failure was lost";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "assets/raws/en/combat.json: bad chance");
    }
    EXPECT_FALSE(ledger.received(3));
}

TEST(ArenaWorkers, AWorkerRunsItsFightsInTurnAndTheCallerRunsNone) {
    // Each process has its own copy of this static: the one worker counts its five fights up from
    // 1, while the caller's copy stays at 0.
    static int fightsSeenByThisProcess = 0;
    const auto counting = [](int index) {
        auto record = testsupport::madeUpRecord(index);
        record.turns = ++fightsSeenByThisProcess;
        return record;
    };
    // So the fight function is what must start each fight from the prepared state.
    arena::FightLedger ledger({0, 5});
    const auto records = runMadeUp(ledger, 1, counting);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(records[static_cast<std::size_t>(i)].turns, i + 1);
    EXPECT_EQ(fightsSeenByThisProcess, 0);
}

// A worker that dies loses nothing: the fights it finished are kept, the rest of its fights run
// again on a new worker, and the parent says so once they came back (which of two workers took
// fight 1 is the one that asked first). The fight function notes every fight it starts and dies
// the first time it runs fight 1 in any worker (in files, since each worker is a process of its own).
TEST(ArenaWorkers, TheFightsOfAWorkerThatDiedRunAgainOnANewOne) {
    const std::string mark = testsupport::uniqueTempPath("kelvaro_worker_death").string();
    const std::string started = testsupport::uniqueTempPath("kelvaro_worker_started").string();
    const auto dyingOnce = [mark, started](int index) {
        std::ofstream(started, std::ios::app) << index << '\n';
        if (index == 1 && !std::filesystem::exists(mark)) {
            std::ofstream(mark) << "died\n";
            std::raise(SIGKILL);
        }
        return testsupport::madeUpRecord(index);
    };
    for (const int workers : {1, 2}) {
        SCOPED_TRACE(workers);
        std::filesystem::remove(mark);
        std::filesystem::remove(started);
        arena::FightLedger ledger({0, 40});
        testing::internal::CaptureStderr();
        const auto records = runMadeUp(ledger, workers, dyingOnce);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(ledger.complete());
        EXPECT_EQ(indicesOf(records).size(), 40u);
        for (const auto& record : records) EXPECT_EQ(record, testsupport::madeUpRecord(record.index));
        EXPECT_TRUE(std::regex_match(said, std::regex("kelvaro-arena: worker [12] died \\(signal 9\\) at fight 1; its "
                                                      "[0-9]+ fights ran again\n")))
            << said;
        std::map<int, int> starts;
        std::ifstream in(started);
        for (int index = 0; in >> index;) ++starts[index];
        ASSERT_EQ(starts.size(), 40u);
        for (const auto& [index, times] : starts) EXPECT_EQ(times, index == 1 ? 2 : 1) << "fight " << index;
    }
    std::filesystem::remove(mark);
    std::filesystem::remove(started);
}

// A fight that kills every worker it runs on is not run a third time: the run stops naming it,
// and the fights finished before it are kept however far into a batch the first worker got.
TEST(ArenaWorkers, AFightThatKillsItsWorkerTwiceStopsTheRunNamingIt) {
    struct Case {
        arena::FightRange fights;
        int dies;
    };
    for (const Case& c : {Case{{0, 3}, 1}, Case{{0, 200}, 0}, Case{{0, 200}, 57}, Case{{0, 200}, 199}}) {
        SCOPED_TRACE(c.dies);
        const auto dying = [dies = c.dies](int index) {
            if (index == dies) std::raise(SIGKILL);
            return testsupport::madeUpRecord(index);
        };
        arena::FightLedger ledger(c.fights);
        try {
            runMadeUp(ledger, 1, dying);
            ADD_FAILURE() << "the dead worker went unnoticed";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), fmt::format("fight {} killed its worker again (signal 9): it is not run a third time",
                                                c.dies));
        }
        EXPECT_EQ(ledger.receivedCount(), c.dies);
        EXPECT_EQ(ledger.missing(), (std::vector<arena::FightRange>{{c.dies, c.fights.end}}));
    }
}

}  // namespace
