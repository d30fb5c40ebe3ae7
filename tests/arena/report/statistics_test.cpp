#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "arena/report/csv.h"
#include "arena/report/statistics.h"
#include "arena/arena_records.h"

namespace {

using arena::FightRecord;

std::vector<FightRecord> madeUpRun(int fights) {
    std::vector<FightRecord> records;
    for (int i = 0; i < fights; ++i) records.push_back(testsupport::madeUpRecord(i));
    return records;
}

bool hasLine(const std::string& text, const std::string& line) {
    // Needs a line break on both sides, so the first line of a text never matches. That is why the
    // report's heading is compared with rfind instead.
    return text.find("\n" + line + "\n") != std::string::npos;
}

TEST(ArenaStatistics, PercentilesInterpolateBetweenRanks) {
    const arena::Distribution d =
        arena::describe({{10, 1}, {1, 1}, {9, 1}, {2, 1}, {8, 1}, {3, 1}, {7, 1}, {4, 1}, {6, 1}, {5, 1}}, 1.0);
    EXPECT_DOUBLE_EQ(d.mean, 5.5);
    EXPECT_DOUBLE_EQ(d.median, 5.5);
    // Ten values have ranks 0 to 9. The 10th percentile is at rank 0.9, between 1 and 2, giving
    // 1.9; the 90th is at rank 8.1, between 9 and 10, giving 9.1.
    EXPECT_DOUBLE_EQ(d.p10, 1.9);
    EXPECT_DOUBLE_EQ(d.p90, 9.1);
    EXPECT_DOUBLE_EQ(d.min, 1);
    EXPECT_DOUBLE_EQ(d.max, 10);

    const arena::Distribution one = arena::describe({{8, 1}}, 0.5);
    // With one value each percentile is that value, scaled: 8 * 0.5 = 4.
    EXPECT_DOUBLE_EQ(one.p10, 4);
    EXPECT_DOUBLE_EQ(one.p90, 4);
    EXPECT_DOUBLE_EQ(arena::describe({}, 1.0).mean, 0);
}

// The report must not change by a bit when counts replace the list of every duration: the
// list's figures, sorted and summed one by one, against the counts' on many random values.
TEST(ArenaStatistics, CountsGiveTheFiguresOfTheSortedListToTheLastBit) {
    std::mt19937 random(7);
    // The sizes include a single value, where no neighbour exists to interpolate with, and runs
    // long enough for values to repeat and for rounding errors to add up.
    for (const int size : {1, 2, 9, 1000, 20001}) {
        SCOPED_TRACE(size);
        std::uniform_int_distribution<int> frames(1, 36000);
        std::vector<double> list;
        arena::ValueCounts counts;
        for (int i = 0; i < size; ++i) {
            const int value = frames(random);
            list.push_back(value * (1.0 / 60));
            ++counts[value];
        }
        // Sorted before summing too, as a floating-point sum depends on the order of its terms.
        std::sort(list.begin(), list.end());
        const auto at = [&](double fraction) {
            // With 9 values, fraction 0.1 gives position 0.8: eight tenths of the way from list[0]
            // to list[1]. The list must not be empty, or size() - 1 would wrap around.
            const double position = fraction * static_cast<double>(list.size() - 1);
            const auto low = static_cast<std::size_t>(position);
            // Keeps the upper neighbour inside the list when the position is already the last
            // rank, as with a single value.
            const std::size_t high = std::min(low + 1, list.size() - 1);
            return list[low] + (position - static_cast<double>(low)) * (list[high] - list[low]);
        };
        const arena::Distribution d = arena::describe(counts, 1.0 / 60);
        // EXPECT_EQ and not EXPECT_DOUBLE_EQ, which would let the last bits differ. Multiplying a
        // value by its count in place of adding it repeatedly can already round differently.
        EXPECT_EQ(d.mean, std::accumulate(list.begin(), list.end(), 0.0) / static_cast<double>(list.size()));
        EXPECT_EQ(d.median, at(0.5));
        EXPECT_EQ(d.p10, at(0.1));
        EXPECT_EQ(d.p90, at(0.9));
        EXPECT_EQ(d.min, list.front());
        EXPECT_EQ(d.max, list.back());
    }
}

// A run of `fights` fights of seed `seed` on a world of `side` x `side` tiles.
arena::RunConfiguration madeUpConfiguration(int fights, std::uint32_t seed, int side, double timeLimit) {
    arena::RunConfiguration run;
    run.fights = fights;
    run.seed = seed;
    run.world = {side, side};
    run.timeLimitSeconds = timeLimit;
    return run;
}

TEST(ArenaStatistics, TheTallyDoesNotDependOnTheOrderOfTheRecords) {
    auto records = madeUpRun(9);
    const auto run = madeUpConfiguration(9, 1, 40, 5);
    const std::string inOrder = arena::formatReport(run, {0, 9}, arena::summarize(records, 1.0 / 60));
    std::reverse(records.begin(), records.end());
    EXPECT_EQ(arena::formatReport(run, {0, 9}, arena::summarize(records, 1.0 / 60)), inOrder);
}

TEST(ArenaStatistics, TheSummaryAddsUpEveryFight) {
    const arena::Summary s = arena::summarize(madeUpRun(6), 1.0 / 60);
    EXPECT_EQ(s.fights, 6);
    EXPECT_EQ(s.winsA, 2);
    EXPECT_EQ(s.winsB, 2);
    EXPECT_EQ(s.draws, 2);
    EXPECT_EQ(s.causes.at(arena::EndCause::BLOOD_LOSS), 4);
    EXPECT_EQ(s.causes.at(arena::EndCause::TIME_LIMIT), 2);
    // The fights last 10, 20, ... 60 seconds: 210 / 6 = 35.
    EXPECT_DOUBLE_EQ(s.durationSeconds.mean, 35);
    EXPECT_DOUBLE_EQ(s.durationSeconds.max, 60);
    EXPECT_EQ(s.turns, 75);
    EXPECT_EQ(s.attacks, 63);
    EXPECT_EQ(s.counters, 6);
    EXPECT_EQ(s.counterFumbles, 3);
    // Each attack is a kick and each fight adds two stand-ups, so 63 + 12 gives the 75 turns.
    EXPECT_EQ(s.actions.at(game::ActionEvent::STRIKE_KICK), 63);
    EXPECT_EQ(s.actions.at(game::ActionEvent::RECOVER_STAND_UP), 12);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces. Fight i adds i bruises: 0 + 1 + ... + 5 = 15.
    EXPECT_EQ((s.wounds.at({game::BodyPart::LEFT_LEG, game::WoundType::CLOSED_WOUND_BRUISE_FAT})), 15);
    EXPECT_EQ(s.innerDamage.at(game::BreakableBodyPart::ARTERY_FEMORAL), 6);
    EXPECT_EQ(s.statesEntered.at(game::CombatantState::ON_GROUND), 18);
}

TEST(ArenaStatistics, TheReportShowsEverySection) {
    arena::RunConfiguration run = madeUpConfiguration(6, 42, 128, 600);
    run.skillB = 1.5f;
    const std::string report = arena::formatReport(run, {0, 6}, arena::summarize(madeUpRun(6), 1.0 / 60));
    EXPECT_EQ(report.rfind("Kelvaro arena: 6 fights, seed 42, skill A 0, skill B 1.5, world 128x128, time limit 600 s, "
                           "step 1/60 s, content assets\n",
                           0),
              0u);
    EXPECT_TRUE(hasLine(report, "  side A wins                                        2   33.3%"));
    EXPECT_TRUE(hasLine(report, "  draws                                              2   33.3%"));
    EXPECT_TRUE(hasLine(report, "  death from blood loss                              4   66.7%"));
    EXPECT_TRUE(hasLine(report, "  time limit                                         2   33.3%"));
    EXPECT_TRUE(hasLine(report, "  mean 35.00  median 35.00  10th percentile 15.00  90th percentile 55.00  min 10.00  "
                                "max 60.00"));
    EXPECT_TRUE(hasLine(report, "Actions chosen (75 turns)"));
    EXPECT_TRUE(hasLine(report, "  STRIKE_KICK                                       63   84.0%"));
    EXPECT_TRUE(hasLine(report, "Wounds dealt per body part and wound type (27 wounds)"));
    EXPECT_TRUE(hasLine(report, "    OPEN_WOUND_CUT                                  12"));
    EXPECT_TRUE(hasLine(report, "Inner damage: organs, bones, nerves and arteries (6 hits)"));
    EXPECT_TRUE(hasLine(report, "States entered (24 times)"));
    EXPECT_TRUE(hasLine(report, "Counters and fumbles per 100 attacks (63 attacks)"));
    EXPECT_TRUE(hasLine(report, "  counters that turned the blow aside             9.52"));

    run.fights = 18;
    run.shard = {2, 3};
    EXPECT_EQ(arena::formatReport(run, run.range(), arena::summarize(madeUpRun(6), 1.0 / 60))
                  .rfind("Kelvaro arena: 6 fights (shard 2/3 of 18: fights 6-11), seed 42, skill A 0", 0),
              0u);
}

TEST(ArenaStatistics, ARunWithoutAttacksReportsNoRates) {
    FightRecord quiet;
    const std::string report =
        arena::formatReport(madeUpConfiguration(1, 1, 40, 5), {0, 1}, arena::summarize({quiet}, 1.0));
    EXPECT_TRUE(hasLine(report, "  attacker fumbles                                 n/a"));
    EXPECT_TRUE(hasLine(report, "States entered (0 times)\n  none"));
}

TEST(ArenaCsv, RowsComeOutInFightOrderWhateverOrderTheRecordsCameIn) {
    const auto run = madeUpRun(5);
    std::ostringstream out;
    arena::CsvWriter csv(out, 1);
    for (const int index : {3, 1, 2, 4}) {
        csv.add(run[static_cast<std::size_t>(index)]);
        if (index == 3) {
            EXPECT_EQ(csv.waiting(), 1u);
        }
    }
    EXPECT_EQ(csv.waiting(), 0u);
    EXPECT_EQ(out.str(),
              "fight,seed,winner,ended_by,duration_seconds,turns,attacks,wounds,inner_damage,counters,"
              "counter_fumbles,attacker_fumbles,slips,blood_loss_a,blood_loss_b\n"
              "1,1001,B,death from blood loss,20.000,11,9,3,1,1,1,2,1,1.250,20.500\n"
              "2,1002,draw,time limit,30.000,12,10,4,1,1,0,2,1,2.500,20.500\n"
              "3,1003,A,death from blood loss,40.000,13,11,5,1,1,1,2,1,3.750,20.500\n"
              "4,1004,B,death from blood loss,50.000,14,12,6,1,1,0,2,1,5.000,20.500\n");
}

}  // namespace
