#include "arena/report/comparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "kelvaro_stats/power.h"

namespace {

using arena::FightRecord;

// Fights drawn from fixed distributions; the same generator seed gives the same fights.
std::vector<FightRecord> drawFights(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::poisson_distribution<int> attacks(40);
    std::poisson_distribution<int> bleeding(2);
    std::uniform_int_distribution<int> frames(3000, 6000);
    std::bernoulli_distribution winsA(0.45);
    std::vector<FightRecord> fights;
    for (int i = 0; i < count; ++i) {
        FightRecord r;
        r.index = i;
        r.outcome = winsA(random) ? arena::Outcome::SIDE_A_WINS : arena::Outcome::SIDE_B_WINS;
        r.cause = arena::EndCause::BLOOD_LOSS;
        r.frames = frames(random);
        r.attacks = attacks(random);
        r.turns = r.attacks + 10;
        std::binomial_distribution<int> counters(r.attacks, 0.1);
        r.counters = counters(random);
        r.actions[game::ActionEvent::STRIKE_KICK] = r.attacks;
        r.actions[game::ActionEvent::RECOVER_CONSCIOUSNESS] = 10;
        r.statesEntered[game::CombatantState::BLEEDING] = bleeding(random);
        r.wounds[{game::BodyPart::HEAD, game::WoundType::OPEN_WOUND_CUT}] = attacks(random) / 10;
        fights.push_back(r);
    }
    return fights;
}

const arena::Measure& labelled(const std::string& label) {
    const arena::Measure* m = arena::measureLabelled(label);
    if (m == nullptr) throw std::logic_error("no measure labelled " + label);
    return *m;
}

arena::SideSamples samplesOf(const std::vector<FightRecord>& fights) {
    arena::SideSamples samples(static_cast<int>(fights.size()));
    // Out of order, as records come back from workers.
    for (auto it = fights.rbegin(); it != fights.rend(); ++it) samples.add(*it, it->index);
    return samples;
}

TEST(Comparison, IdenticalSidesChangeNothingAndEveryDifferenceIsZero) {
    const auto fights = drawFights(60, 1);
    const auto c = arena::compare(samplesOf(fights), samplesOf(fights), 60, true);
    EXPECT_EQ(c.changedCount(), 0);
    ASSERT_FALSE(c.measures.empty());
    for (const auto& m : c.measures) {
        EXPECT_EQ(m.difference.estimate, 0) << m.measure->label;
        EXPECT_EQ(m.adjustedP, 1) << m.measure->label;
    }
}

// Doubling one count in every fight, with all else equal pair by pair, must be the one
// change named: the comparison says exactly that and nothing more.
TEST(Comparison, APlantedChangeIsTheOnlyMeasureCalledChanged) {
    const auto baseline = drawFights(200, 2);
    auto candidate = baseline;
    for (auto& r : candidate) r.statesEntered[game::CombatantState::BLEEDING] *= 2;
    const auto c = arena::compare(samplesOf(baseline), samplesOf(candidate), 200, true);
    ASSERT_EQ(c.changedCount(), 1);
    const auto& changed = c.measures.front();
    EXPECT_EQ(changed.measure->label, "states entered per fight: BLEEDING");
    EXPECT_NEAR(changed.relative, 1.0, 1e-9);
    EXPECT_LT(changed.difference.low, changed.difference.estimate);
    EXPECT_GT(changed.difference.low, 0);

    const std::string text = arena::formatComparison({}, c);
    EXPECT_NE(text.find("Changed (1 of"), std::string::npos) << text;
    EXPECT_NE(text.find("+100.0%"), std::string::npos) << text;
    EXPECT_NE(text.find("Holm's method"), std::string::npos) << text;
    EXPECT_NE(text.find(fmt::format("No change detected in {} other measures", c.measures.size() - 1)), std::string::npos)
        << text;
}

// Two samples of one distribution (independent seeds) call nothing changed; a shift of a
// fifth of the durations is found, and the changed ones come first by size of effect.
TEST(Comparison, IndependentSidesFindAShiftAndOrderByEffect) {
    const auto baseline = drawFights(300, 3);
    const auto same = arena::compare(samplesOf(baseline), samplesOf(drawFights(300, 4)), 300, false);
    EXPECT_EQ(same.changedCount(), 0);

    auto candidate = drawFights(300, 5);
    for (auto& r : candidate) {
        r.frames = r.frames * 4 / 5;
        r.statesEntered[game::CombatantState::BLEEDING] *= 3;
    }
    const auto c = arena::compare(samplesOf(baseline), samplesOf(candidate), 300, false);
    ASSERT_EQ(c.changedCount(), 2);
    EXPECT_EQ(c.measures[0].measure->label, "states entered per fight: BLEEDING");
    EXPECT_EQ(c.measures[1].measure->label, "fight duration (s)");
    EXPECT_NEAR(c.measures[1].relative, -0.2, 0.03);
}

// Each measure is read as the report counts it: shares of fights, means per fight, and
// rates per 100 of their exposure over all the fights.
TEST(Comparison, MeasuresAreReadAsTheReportCountsThem) {
    std::vector<FightRecord> fights(4);
    for (int i = 0; i < 4; ++i) {
        fights[i].index = i;
        fights[i].outcome = i == 0 ? arena::Outcome::SIDE_A_WINS : arena::Outcome::SIDE_B_WINS;
        fights[i].cause = arena::EndCause::BLOOD_LOSS;
        fights[i].frames = 60 * (i + 1);
        fights[i].attacks = 10 * (i + 1);
        fights[i].counters = i + 1;
        fights[i].turns = 20;
        fights[i].actions[game::ActionEvent::STRIKE_KICK] = 5;
        fights[i].actions[game::ActionEvent::NONE] = 15;
    }
    const auto samples = samplesOf(fights);
    const auto c = arena::compare(samples, samples, 4, true);
    struct Case {
        const char* measure;
        double value;
    };
    const Case cases[] = {
        {"side A wins (share)", 0.25},
        {"fight duration (s)", 2.5},
        {"attacks per fight", 25},
        {"counters that turned the blow aside per 100 attacks", 10},
        {"share of turns (%): STRIKE_KICK", 25},
        {"share of turns (%): NONE", 75},
    };
    for (const auto& [measure, value] : cases) {
        const auto* m = c.find(labelled(measure));
        ASSERT_NE(m, nullptr) << measure;
        EXPECT_NEAR(m->difference.baseline, value, 1e-9) << measure;
    }
    EXPECT_EQ(c.find(labelled("draws (share)")), nullptr) << "no fight was a draw on either side: nothing to compare";
}

// Measures that others give are left out (side B's wins: 1 - side A's - draws; the fights ended
// by blood loss: 1 - those ended by the time limit), unless one is the primary measure; totals
// and their parts are in different families, which share the level, so one change of a part is
// counted once in each and the whole comparison keeps its family-wise error rate.
TEST(Comparison, ComplementsAreLeftOutAndTotalsAndPartsAreFamiliesOfTheirOwn) {
    auto baseline = drawFights(300, 7);
    for (std::size_t i = 0; i < baseline.size(); i += 3) baseline[i].cause = arena::EndCause::TIME_LIMIT;
    auto candidate = baseline;
    for (auto& r : candidate) r.wounds[{game::BodyPart::HEAD, game::WoundType::OPEN_WOUND_CUT}] += 20;
    const auto c = arena::compare(samplesOf(baseline), samplesOf(candidate), 300, true);
    EXPECT_EQ(c.find(labelled("side B wins (share)")), nullptr);
    EXPECT_EQ(c.find(labelled("ended by death from blood loss (share)")), nullptr);
    ASSERT_NE(c.find(labelled("ended by time limit (share)")), nullptr);
    EXPECT_EQ(c.find(labelled("ended by time limit (share)"))->family, "parts of the totals");
    EXPECT_EQ(c.find(labelled("side A wins (share)"))->family, "outcomes and totals");
    EXPECT_EQ(c.find(labelled("wounds per fight"))->family, "outcomes and totals");
    EXPECT_EQ(c.find(labelled("wounds per fight: HEAD OPEN_WOUND_CUT"))->family, "parts of the totals");
    EXPECT_EQ(c.find(labelled("share of turns (%): STRIKE_KICK"))->family, "actions");
    EXPECT_EQ(c.find(labelled("states entered per fight: BLEEDING"))->family, "states entered");
    ASSERT_EQ(c.families.size(), 4u);
    for (const auto& f : c.families) {
        EXPECT_DOUBLE_EQ(f.level, 0.05 / 4) << f.name;
        EXPECT_EQ(f.changed, f.name == "outcomes and totals" ? 1 : f.name == "parts of the totals" ? 2 : 0) << f.name;
    }
    EXPECT_EQ(c.changedCount(), 3) << "the part and its wound type over all parts, and their total in its own family";
    EXPECT_EQ(c.find(labelled("wounds per fight: OPEN_WOUND_CUT, all parts"))->family, "parts of the totals");

    const auto sideB = arena::compare(samplesOf(baseline), samplesOf(candidate), 300, true, {0.05, &labelled("side B wins (share)"), {}});
    EXPECT_NE(sideB.find(labelled("side B wins (share)")), nullptr) << "the primary measure is kept";
    EXPECT_EQ(sideB.find(labelled("side A wins (share)")), nullptr) << "and its complement left out";
    EXPECT_NE(arena::formatComparison({}, sideB).find("Left out as others give them: side A wins"), std::string::npos);
}

// Where nothing changed, each measure says how small a change these fights could have seen: the
// power calculation at its family's level over its family's size, with the measure's own spread.
// Where no pair of fights differed there is no spread to judge by, and it says so; a count that
// a few pairs told apart is judged by the spread any change of it must carry.
TEST(Comparison, EachMeasureSaysTheSmallestChangeItCouldHaveDetected) {
    const auto baseline = drawFights(200, 8);
    auto candidate = drawFights(200, 9);
    for (std::size_t i = 0; i < candidate.size(); ++i) candidate[i].turns = baseline[i].turns;
    const auto c = arena::compare(samplesOf(baseline), samplesOf(candidate), 200, true);
    const auto* duration = c.find(labelled("fight duration (s)"));
    ASSERT_NE(duration, nullptr);
    const auto* family = c.family(duration->family);
    ASSERT_NE(family, nullptr);
    const double freedom = std::min(duration->difference.degreesOfFreedom,
                                    static_cast<double>(duration->difference.informative - 1));
    EXPECT_NEAR(duration->detectable,
                stats::minimumDetectable(duration->difference.standardError, family->level / family->measures, 0.8, freedom),
                1e-12);
    EXPECT_GT(duration->detectable, 2.8 * duration->difference.standardError);
    EXPECT_TRUE(std::isnan(c.find(labelled("turns per fight"))->detectable)) << "every pair of fights had the same turns";
    // Two pairs differ by one turn: their spread, at one degree of freedom, would ask for a change
    // of many turns; a change of d turns a fight carries a spread of at least d (1 - d) a fight.
    auto twoDiffer = candidate;
    twoDiffer[3].turns += 1;
    twoDiffer[7].turns -= 1;
    const auto rare = arena::compare(samplesOf(baseline), samplesOf(twoDiffer), 200, true);
    const auto* turns = rare.find(labelled("turns per fight"));
    const auto* rareFamily = rare.family(turns->family);
    const double k = stats::minimumDetectable(1, rareFamily->level / rareFamily->measures, 0.8, 199);
    EXPECT_NEAR(turns->detectable, k * k / (200 + k * k), 1e-12);
    std::string text = arena::formatComparison({}, c);
    std::replace(text.begin(), text.end(), '\n', ' ');
    EXPECT_NE(text.find("\"detectable\" is the smallest change these fights would have found with 80% power"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("outcomes and totals, level 0.0125:"), std::string::npos) << text;
    EXPECT_NE(text.find("the fights hardly told apart (fewer than two pairs of fights differed)"), std::string::npos) << text;
}

// Under a sequential test the primary measure is a family of its own, and its verdict is the
// sequential one, whatever a fixed-sample test of the same fights would say; the other
// families share the level among themselves.
TEST(Comparison, ASequentialVerdictIsThePrimaryMeasuresVerdict) {
    const auto baseline = drawFights(100, 10);
    const auto samples = samplesOf(baseline);
    for (const auto verdict : {stats::Verdict::CHANGED, stats::Verdict::UNCHANGED, stats::Verdict::UNDECIDED}) {
        arena::SequentialOutcome s;
        s.measure = &labelled("fight duration (s)");
        s.effectText = "2s";
        s.design.effect = 2;
        s.verdict = verdict;
        s.fights = 100;
        s.counted = true;
        s.interval = {0.1, -0.9, 1.1};
        const auto c = arena::compare(samples, samples, 100, true, {0.05, nullptr, s});
        const auto* primary = c.find(labelled("fight duration (s)"));
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->family, arena::sequentialFamily);
        EXPECT_EQ(primary->changed, verdict == stats::Verdict::CHANGED);
        EXPECT_EQ(c.changedCount(), verdict == stats::Verdict::CHANGED ? 1 : 0) << "the sides are the same fights";
        EXPECT_DOUBLE_EQ(primary->difference.low, -0.9) << "the interval that holds at the stop";
        EXPECT_DOUBLE_EQ(primary->difference.high, 1.1);
        EXPECT_DOUBLE_EQ(c.family(arena::sequentialFamily)->level, 0.05);
        EXPECT_DOUBLE_EQ(c.family("outcomes and totals")->level, 0.05 / 4);
        if (verdict == stats::Verdict::CHANGED) {
            EXPECT_EQ(&c.measures.front(), primary) << "first of the changed";
        }
        const std::string text = arena::formatComparison({}, c);
        EXPECT_NE(text.find("The primary measure, fight duration (s), is decided by the sequential test above"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(arena::sequentialVerdict(s)), std::string::npos) << text;
    }
}

TEST(Comparison, AMeasureOnlyTheCandidateShowsIsNew) {
    const auto baseline = drawFights(100, 6);
    auto candidate = baseline;
    for (auto& r : candidate) r.statesEntered[game::CombatantState::STUNNED] = 1;
    const auto c = arena::compare(samplesOf(baseline), samplesOf(candidate), 100, true);
    ASSERT_GE(c.changedCount(), 1);
    EXPECT_EQ(c.measures.front().measure->label, "states entered per fight: STUNNED");
    EXPECT_TRUE(std::isinf(c.measures.front().relative));
    EXPECT_NE(arena::formatComparison({}, c).find(" new "), std::string::npos);
}

}  // namespace
