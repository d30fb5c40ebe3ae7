/*
 * Checks the figures drawn from a list of fight records, the text report made of them and the CSV
 * output. describe takes the plain values here, in any order, while summarize takes the records
 * and the length of a step in seconds. Both the report and the CSV are compared as text, so
 * widths, decimals and wording are part of what is fixed. The made-up records depend only on their
 * index, which keeps the expected sums easy to redo.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "arena/csv.h"
#include "arena/statistics.h"
#include "arena_records.h"

namespace {

using arena::FightRecord;

std::vector<FightRecord> madeUpRun(int fights) {
    std::vector<FightRecord> records;
    for (int i = 0; i < fights; ++i) records.push_back(testsupport::madeUpRecord(i));
    return records;
}

bool hasLine(const std::string& text, const std::string& line) {
    // Searching with both line breaks rules out a match inside a longer line, so the padding
    // before and after a label counts too.
    return text.find("\n" + line + "\n") != std::string::npos;
}

TEST(ArenaStatistics, PercentilesInterpolateBetweenRanks) {
    // Given unsorted, so describe has to order the values before it can pick ranks. The median is
    // at rank 4.5, halfway between 5 and 6.
    const arena::Distribution d = arena::describe({10, 1, 9, 2, 8, 3, 7, 4, 6, 5});
    EXPECT_DOUBLE_EQ(d.mean, 5.5);
    EXPECT_DOUBLE_EQ(d.median, 5.5);
    EXPECT_DOUBLE_EQ(d.p10, 1.9);
    EXPECT_DOUBLE_EQ(d.p90, 9.1);
    EXPECT_DOUBLE_EQ(d.min, 1);
    EXPECT_DOUBLE_EQ(d.max, 10);

    const arena::Distribution one = arena::describe({4});
    EXPECT_DOUBLE_EQ(one.p10, 4);
    EXPECT_DOUBLE_EQ(one.p90, 4);
    // An empty list gives 0 and not the result of a division by zero.
    EXPECT_DOUBLE_EQ(arena::describe({}).mean, 0);
}

TEST(ArenaStatistics, TheSummaryAddsUpEveryFight) {
    const arena::Summary s = arena::summarize(madeUpRun(6), 1.0 / 60);
    EXPECT_EQ(s.fights, 6);
    // Outcomes repeat as A, B, draw, so six fights hold two of each. The draws are the fights that
    // ran into the time limit.
    EXPECT_EQ(s.winsA, 2);
    EXPECT_EQ(s.winsB, 2);
    EXPECT_EQ(s.draws, 2);
    EXPECT_EQ(s.causes.at(arena::EndCause::BLOOD_LOSS), 4);
    EXPECT_EQ(s.causes.at(arena::EndCause::TIME_LIMIT), 2);
    EXPECT_DOUBLE_EQ(s.durationSeconds.mean, 35);
    EXPECT_DOUBLE_EQ(s.durationSeconds.max, 60);
    EXPECT_EQ(s.turns, 75);
    // Fight i has 8 + i attacks: 8 + 9 + ... + 13 = 63.
    EXPECT_EQ(s.attacks, 63);
    EXPECT_EQ(s.counters, 6);
    // Only fights with an odd index have a fumbled counter: 1, 3 and 5.
    EXPECT_EQ(s.counterFumbles, 3);
    EXPECT_EQ(s.actions.at(game::ActionEvent::STRIKE_KICK), 63);
    EXPECT_EQ(s.actions.at(game::ActionEvent::RECOVER_STAND_UP), 12);
    EXPECT_EQ((s.wounds.at({game::BodyPart::LEFT_LEG, game::WoundType::CLOSED_WOUND_BRUISE_FAT})), 15);
    EXPECT_EQ(s.innerDamage.at(game::BreakableBodyPart::ARTERY_FEMORAL), 6);
    EXPECT_EQ(s.statesEntered.at(game::CombatantState::ON_GROUND), 18);
}

TEST(ArenaStatistics, TheReportShowsEverySection) {
    // Skill B is not a whole number while skill A is, so the heading shows both forms: 1.5 and a
    // plain 0.
    const arena::RunDescription run{6, 42, 0, 1.5f, 128, 128, 600, 60, "assets"};
    const std::string report = arena::formatReport(run, arena::summarize(madeUpRun(6), 1.0 / 60));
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
    // Shares of actions are taken of the turns, not of the attacks: 63 / 75 = 84%.
    EXPECT_TRUE(hasLine(report, "  STRIKE_KICK                                       63   84.0%"));
    // 15 bruises and 12 cuts make the 27 wounds.
    EXPECT_TRUE(hasLine(report, "Wounds dealt per body part and wound type (27 wounds)"));
    EXPECT_TRUE(hasLine(report, "    OPEN_WOUND_CUT                                  12"));
    EXPECT_TRUE(hasLine(report, "Inner damage: organs, bones, nerves and arteries (6 hits)"));
    EXPECT_TRUE(hasLine(report, "States entered (24 times)"));
    EXPECT_TRUE(hasLine(report, "Counters and fumbles per 100 attacks (63 attacks)"));
    EXPECT_TRUE(hasLine(report, "  counters that turned the blow aside             9.52"));
}

TEST(ArenaStatistics, ARunWithoutAttacksReportsNoRates) {
    // A default record has no attacks and entered no states, which reaches the report's branches
    // for empty data.
    FightRecord quiet;
    const std::string report =
        arena::formatReport(arena::RunDescription{1, 1, 0, 0, 40, 40, 5, 60, "assets"}, arena::summarize({quiet}, 1.0));
    EXPECT_TRUE(hasLine(report, "  attacker fumbles                                 n/a"));
    // The break inside the text ties the two lines together: "none" has to follow its heading
    // directly.
    EXPECT_TRUE(hasLine(report, "States entered (0 times)\n  none"));
}

TEST(ArenaCsv, OneRowPerFightInFightOrder) {
    std::ostringstream out;
    // Durations are frames times the step, written with three decimals: 600 frames at 1/60 s give
    // 10.000.
    arena::writeCsv(out, madeUpRun(3), 1.0 / 60);
    EXPECT_EQ(out.str(),
              "fight,seed,winner,ended_by,duration_seconds,turns,attacks,wounds,inner_damage,counters,"
              "counter_fumbles,attacker_fumbles,slips,blood_loss_a,blood_loss_b\n"
              "0,1000,A,death from blood loss,10.000,10,8,2,1,1,0,2,1,0.000,20.500\n"
              "1,1001,B,death from blood loss,20.000,11,9,3,1,1,1,2,1,1.250,20.500\n"
              "2,1002,draw,time limit,30.000,12,10,4,1,1,0,2,1,2.500,20.500\n");
}

TEST(ArenaCsv, AnUnwritablePathIsNamed) {
    // EXPECT_THROW sees only the type, so the inner catch compares the message and throws the
    // exception on. Without that second throw the outer check would report that nothing was
    // thrown.
    EXPECT_THROW(
        {
            try {
                // The folder does not exist, so the file cannot be created.
                arena::writeCsvFile("/nonexistent-dir/x.csv", madeUpRun(1), 1.0);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "cannot write /nonexistent-dir/x.csv");
                throw;
            }
        },
        std::runtime_error);
}

}  // namespace
