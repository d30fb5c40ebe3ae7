/*
 * Covers a runInWorkers that takes a number of fights and returns the records in fight order, with
 * no ledger involved. Worker processes run the fight function for each index, while the caller
 * collects the results and calls the progress function with the number done so far. A thrown
 * exception or a dead worker ends the call with a std::runtime_error.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include "arena/workers.h"
#include "arena_records.h"

namespace {

using arena::FightRecord;

std::vector<FightRecord> runMadeUp(int fights, int workers, std::vector<int>* progress = nullptr) {
    return arena::runInWorkers(
        fights, workers, [](int index) { return testsupport::madeUpRecord(index); },
        [progress](int done) {
            if (progress) progress->push_back(done);
        });
}

TEST(ArenaWorkers, RecordsComeBackInFightOrderWhateverTheWorkerCount) {
    std::vector<FightRecord> expected;
    for (int i = 0; i < 9; ++i) expected.push_back(testsupport::madeUpRecord(i));
    std::vector<int> progress;
    EXPECT_EQ(runMadeUp(9, 1, &progress), expected);
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(runMadeUp(9, 3), expected);
    // With more workers than fights the surplus must add no records: 8 workers still give just
    // fights 0 and 1.
    EXPECT_EQ(runMadeUp(2, 8), std::vector<FightRecord>(expected.begin(), expected.begin() + 2));
}

TEST(ArenaWorkers, AFightsExceptionIsReportedByTheParent) {
    const auto failing = [](int index) {
        // The exception is thrown in a worker process, so its text has to be carried to the caller
        // and thrown again there.
        if (index == 3) throw std::runtime_error("assets/raws/en/combat.json: bad chance");
        return testsupport::madeUpRecord(index);
    };
    try {
        arena::runInWorkers(6, 2, failing, [](int) {});
        ADD_FAILURE() << "the failure was lost";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "assets/raws/en/combat.json: bad chance");
    }
}

TEST(ArenaWorkers, AWorkerRunsItsFightsInTurnAndTheCallerRunsNone) {
    // A worker process counts in its own copy of this static, which is why the caller still reads
    // 0 after five fights.
    static int fightsSeenByThisProcess = 0;
    const auto counting = [](int index) {
        auto record = testsupport::madeUpRecord(index);
        record.turns = ++fightsSeenByThisProcess;
        return record;
    };
    // So the fight function is what must start each fight from the prepared state.
    const auto records = arena::runInWorkers(5, 1, counting, [](int) {});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(records[static_cast<std::size_t>(i)].turns, i + 1);
    EXPECT_EQ(fightsSeenByThisProcess, 0);
}

TEST(ArenaWorkers, AFightThatDiesIsReported) {
    const auto dying = [](int index) {
        if (index == 1) std::raise(SIGKILL);
        return testsupport::madeUpRecord(index);
    };
    try {
        arena::runInWorkers(3, 1, dying, [](int) {});
        ADD_FAILURE() << "the dead worker went unnoticed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "fight 1 was killed by signal 9");
    }
}

}  // namespace
