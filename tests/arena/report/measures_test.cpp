#include "arena/report/measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <magic_enum/magic_enum.hpp>

#include "arena/report/comparison.h"

namespace {

using arena::FightRecord;
using arena::Measure;
using arena::measureKeyed;

// Every row can be found by each of its names, and no two rows share one: a report, an option
// or a CSV column that named one would otherwise read another.
TEST(Measures, EveryMeasureHasItsOwnKeyLabelAndShortName) {
    std::set<std::string> keys;
    std::set<std::string> labels;
    std::set<std::string> shortNames;
    for (const Measure& m : arena::measures()) {
        SCOPED_TRACE(m.key);
        EXPECT_EQ(&arena::measures().at(m.id), &m);
        EXPECT_TRUE(keys.insert(m.key).second) << "a second measure keyed so";
        EXPECT_TRUE(labels.insert(m.label).second) << "a second measure labelled " << m.label;
        EXPECT_EQ(&measureKeyed(m.key), &m);
        EXPECT_EQ(arena::measureLabelled(m.label), &m);
        if (!m.shortName.empty()) {
            EXPECT_TRUE(shortNames.insert(m.shortName).second) << "a second measure short-named " << m.shortName;
            EXPECT_EQ(arena::measureShortNamed(m.shortName), &m);
        }
        EXPECT_EQ(arena::hasExposure(m), !m.exposure.empty()) << "a rate or a mean over some fights, and only they, has one";
        if (!m.exposure.empty()) {
            const auto kind = arena::exposureOf(m).kind;
            EXPECT_TRUE(kind == arena::MeasureKind::PER_FIGHT || kind == arena::MeasureKind::SHARE ||
                        kind == arena::MeasureKind::PER_100)
                << "an exposure counts things or fights";
        }
        if (!m.standIn.empty()) {
            EXPECT_TRUE(m.complement);
        }
    }
    EXPECT_EQ(arena::shortNames(), (std::vector<std::string>{"attacks", "counters", "draws", "duration", "fumbles",
                                                             "inner-damage", "turns", "wins-a", "wins-b", "wounds"}));
    EXPECT_EQ(arena::measureShortNamed("bleeding"), nullptr);
    EXPECT_EQ(arena::measureLabelled("side A wins"), nullptr);
    EXPECT_THROW(measureKeyed("no such key"), std::logic_error);
}

template <typename Enum>
int entries() {
    return static_cast<int>(magic_enum::enum_count<Enum>());
}

// A family has one row per entry of its vocabulary, and each row reads its own entry of a fight
// in which every entry has a count of its own.
TEST(Measures, AFamilyHasARowPerVocabularyEntryReadingItsOwnCount) {
    FightRecord r;
    int count = 1;
    for (const auto action : magic_enum::enum_values<game::ActionEvent>()) r.actions[action] = count++;
    for (const auto part : magic_enum::enum_values<game::BodyPart>()) {
        for (const auto type : magic_enum::enum_values<game::WoundType>()) r.wounds[{part, type}] = count++;
    }
    for (const auto part : magic_enum::enum_values<game::BreakableBodyPart>()) r.innerDamage[part] = count++;
    for (const auto state : magic_enum::enum_values<game::CombatantState>()) r.statesEntered[state] = count++;
    for (const auto action : magic_enum::enum_values<game::ActionEvent>()) r.woundsByAction[action] = count++;

    const auto check = [&](const std::string& key, const std::string& label, int expected) {
        SCOPED_TRACE(key);
        const Measure& m = measureKeyed(key);
        EXPECT_EQ(m.label, label);
        EXPECT_EQ(m.value(r), expected);
    };
    for (const auto action : magic_enum::enum_values<game::ActionEvent>()) {
        const std::string name(magic_enum::enum_name(action));
        check("actions." + name, "share of turns (%): " + name, r.actions.at(action));
        EXPECT_EQ(measureKeyed("actions." + name).exposure, "turns");
    }
    for (const auto& [key, wounds] : r.wounds) {
        const std::string part(magic_enum::enum_name(key.first));
        const std::string type(magic_enum::enum_name(key.second));
        check("wounds." + part + "." + type, "wounds per fight: " + part + " " + type, wounds);
    }
    for (const auto& [part, hits] : r.innerDamage) {
        const std::string name(magic_enum::enum_name(part));
        check("inner_damage." + name, "inner damage per fight: " + name, hits);
    }
    for (const auto& [state, times] : r.statesEntered) {
        const std::string name(magic_enum::enum_name(state));
        check("states_entered." + name, "states entered per fight: " + name, times);
    }
    for (const auto& [action, wounds] : r.woundsByAction) {
        const std::string name(magic_enum::enum_name(action));
        check("wounds_dealt." + name, "wounds dealt per fight: " + name, wounds);
    }
    for (const auto type : magic_enum::enum_values<game::WoundType>()) {
        const std::string name(magic_enum::enum_name(type));
        int overParts = 0;
        for (const auto part : magic_enum::enum_values<game::BodyPart>()) overParts += r.wounds.at({part, type});
        check("wounds_by_type." + name, "wounds per fight: " + name + ", all parts", overParts);
    }
    const int fixed = 14 + 3;  // and the winner's fate: fights won, winners who bled out, how long after
    EXPECT_EQ(arena::measures().size(),
              static_cast<std::size_t>(fixed + 2 * entries<game::ActionEvent>() +
                                       entries<game::BodyPart>() * entries<game::WoundType>() + entries<game::WoundType>() +
                                       entries<game::BreakableBodyPart>() + entries<game::CombatantState>()));
    EXPECT_EQ(measureKeyed("wounds").value(r), arena::totalWounds(r));
    EXPECT_EQ(measureKeyed("actions.NONE").value(FightRecord{}), 0) << "an entry a fight lacks counts 0";
}

// Four fights whose figures are known: A, B, A and a draw at the time limit, lasting 1 to 4 s,
// with 10 to 40 attacks of which a tenth were countered, and 20 turns each.
std::vector<FightRecord> fourFights() {
    std::vector<FightRecord> fights(4);
    const arena::Outcome outcomes[] = {arena::Outcome::SIDE_A_WINS, arena::Outcome::SIDE_B_WINS,
                                       arena::Outcome::SIDE_A_WINS, arena::Outcome::DRAW};
    for (int i = 0; i < 4; ++i) {
        FightRecord& r = fights[static_cast<std::size_t>(i)];
        r.index = i;
        r.outcome = outcomes[i];
        r.cause = r.outcome == arena::Outcome::DRAW ? arena::EndCause::TIME_LIMIT : arena::EndCause::BLOOD_LOSS;
        r.frames = 60 * (i + 1);
        r.turns = 20;
        r.attacks = 10 * (i + 1);
        r.counters = i + 1;
        if (i < 3) r.actions[game::ActionEvent::STRIKE_KICK] = i == 0 ? 10 : 5;
    }
    fights[0].winnerDeathFrames = 120;  // of the three winners, two bled out, 2 s and 1 s after the loser
    fights[2].winnerDeathFrames = 60;
    return fights;
}

arena::SideSamples samplesOf(const std::vector<FightRecord>& fights) {
    arena::SideSamples samples(static_cast<int>(fights.size()));
    for (const FightRecord& r : fights) samples.add(r, r.index);
    return samples;
}

// Each kind adds the fights up its own way: a share of fights (Wilson's interval), a mean (Student's),
// a rate per 100 of its exposure over all the fights (the ratio estimator's).
TEST(Measures, EachKindAddsUpTheFightsItsOwnWay) {
    const arena::SideSamples samples = samplesOf(fourFights());
    struct Case {
        const char* key;
        double value;
        double low;  // NaN: an interval not worked out by hand
        double high;
    };
    const double unknown = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"wins_a", 0.5, 0.150039, 0.849961},
        {"draws", 0.25, 0.045587, 0.699358},
        {"ended_by_time_limit", 0.25, 0.045587, 0.699358},
        {"duration_seconds", 2.5, 0.445740, 4.554260},
        {"attacks", 25, 4.457397, 45.542603},
        {"counters", 10, 10, 10},  // every fight countered a tenth of its attacks
        {"actions.STRIKE_KICK", 25, unknown, unknown},
        {"states_entered.BLEEDING", 0, 0, 0},
        {"winner_bled_out", 200.0 / 3, unknown, unknown},
        {"winner_death_after", 1.5, unknown, unknown},  // over the two who bled out, not the four fights
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Measure& m = measureKeyed(c.key);
        const auto values = samples.values(m, 4);
        const auto exposure = samples.exposure(m, 4);
        EXPECT_NEAR(arena::valueOver(m, values, exposure), c.value, 1e-12);
        const stats::Interval i = arena::intervalOver(m, values, exposure);
        EXPECT_NEAR(i.estimate, c.value, 1e-12);
        if (std::isnan(c.low)) continue;
        EXPECT_NEAR(i.low, c.low, 1e-6);
        EXPECT_NEAR(i.high, c.high, 1e-6);
    }
    const Measure& counters = measureKeyed("counters");
    const stats::Interval none = arena::intervalOver(counters, {0, 0}, {0, 0});
    EXPECT_EQ(none.estimate, 0);
    EXPECT_EQ(none.low, 0) << "a rate over no attacks could be anything it can be";
    EXPECT_EQ(none.high, 100);
    EXPECT_EQ(arena::valueOver(counters, {0, 0}, {0, 0}), 0);
    const stats::Interval noneDied = arena::intervalOver(measureKeyed("winner_death_after"), {0, 0}, {0, 0});
    EXPECT_EQ(noneDied.low, 0);
    EXPECT_TRUE(std::isinf(noneDied.high)) << "no winner bled out: it could have taken any time";
}

// The difference of two sides: every fight a second longer is +1 s, exactly when paired and
// within Welch's interval when not; all of A's wins and twice the counters move a share and a rate.
TEST(Measures, TheDifferenceOfTwoSidesIsCandidateMinusBaseline) {
    const auto baselineFights = fourFights();
    auto candidateFights = baselineFights;
    for (FightRecord& r : candidateFights) {
        r.frames += 60;
        r.outcome = arena::Outcome::SIDE_A_WINS;
        r.counters *= 2;
        r.winnerDeathFrames = r.index == 0 ? 240 : 120;
    }
    const arena::SideSamples baseline = samplesOf(baselineFights);
    const arena::SideSamples candidate = samplesOf(candidateFights);
    const auto difference = [&](const char* key, bool paired) {
        const Measure& m = measureKeyed(key);
        return arena::differenceOver(m, baseline.values(m, 4), baseline.exposure(m, 4), candidate.values(m, 4),
                                     candidate.exposure(m, 4), paired);
    };
    const stats::Difference welch = difference("duration_seconds", false);
    EXPECT_NEAR(welch.estimate, 1, 1e-12);
    EXPECT_NEAR(welch.low, -1.233715, 1e-6);
    EXPECT_NEAR(welch.high, 3.233715, 1e-6);
    EXPECT_NEAR(difference("duration_seconds", true).estimate, 1, 1e-12);
    EXPECT_NEAR(difference("duration_seconds", true).standardError, 0, 1e-12);
    for (const bool paired : {false, true}) {
        SCOPED_TRACE(paired);
        const stats::Difference share = difference("wins_a", paired);
        EXPECT_NEAR(share.baseline, 0.5, 1e-12);
        EXPECT_NEAR(share.candidate, 1, 1e-12);
        EXPECT_NEAR(share.estimate, 0.5, 1e-12);
        const stats::Difference rate = difference("counters", paired);
        EXPECT_NEAR(rate.baseline, 10, 1e-9);
        EXPECT_NEAR(rate.estimate, 10, 1e-9);
    }
    // Every fight now has a winner, who bleeds out: 4 + 2 + 2 + 2 s over four, against 2 + 1 s over two.
    for (const bool paired : {false, true}) {
        SCOPED_TRACE(paired);
        const stats::Difference share = difference("winner_bled_out", paired);
        EXPECT_NEAR(share.baseline, 200.0 / 3, 1e-9);
        EXPECT_NEAR(share.candidate, 100, 1e-9);
        const stats::Difference after = difference("winner_death_after", paired);
        EXPECT_NEAR(after.baseline, 1.5, 1e-9);
        EXPECT_NEAR(after.candidate, 2.5, 1e-9);
        EXPECT_NEAR(after.estimate, 1, 1e-9);
    }
    EXPECT_THROW(arena::differenceOver(measureKeyed("counters"), {1}, {0}, {1}, {0}, false), std::invalid_argument)
        << "a rate over attacks neither side had";
}

// A measure that others give is left out, and the primary measure is kept whatever it is.
TEST(Measures, AComplementIsLeftOutUnlessItIsThePrimary) {
    const Measure& winsA = measureKeyed("wins_a");
    const Measure& winsB = measureKeyed("wins_b");
    const Measure& bloodLoss = measureKeyed("ended_by_blood_loss");
    struct Case {
        const Measure* primary;
        bool winsA;
        bool winsB;
        bool bloodLoss;
    };
    const Case cases[] = {
        {nullptr, false, true, true},
        {&winsA, false, true, true},
        {&winsB, true, false, true},
        {&bloodLoss, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primary == nullptr ? "no primary" : c.primary->key);
        EXPECT_EQ(arena::leftOut(winsA, c.primary), c.winsA);
        EXPECT_EQ(arena::leftOut(winsB, c.primary), c.winsB);
        EXPECT_EQ(arena::leftOut(bloodLoss, c.primary), c.bloodLoss);
        EXPECT_FALSE(arena::leftOut(measureKeyed("draws"), c.primary));
    }
}

// A side keeps a column only for a measure some fight showed other than 0, and gives back the
// fights' own values, zero where a fight came without one.
TEST(Measures, ASideKeepsTheValuesItsFightsShowed) {
    auto fights = fourFights();
    fights.pop_back();
    const arena::SideSamples samples = samplesOf(fights);
    EXPECT_TRUE(samples.shows(measureKeyed("wins_a")));
    EXPECT_FALSE(samples.shows(measureKeyed("draws"))) << "no draw among the first three";
    EXPECT_FALSE(samples.shows(measureKeyed("actions.NONE")));
    EXPECT_EQ(samples.values(measureKeyed("duration_seconds"), 5), (std::vector<double>{1, 2, 3, 0, 0}));
    EXPECT_EQ(samples.exposure(measureKeyed("actions.STRIKE_KICK"), 3), (std::vector<double>{20, 20, 20}));
    EXPECT_TRUE(samples.exposure(measureKeyed("turns"), 3).empty());

    arena::SideSamples few(0, {&measureKeyed("turns")});
    few.add(fights.front(), 0);
    EXPECT_TRUE(few.shows(measureKeyed("turns")));
    EXPECT_FALSE(few.shows(measureKeyed("attacks"))) << "a measure not kept is not read";
}

}  // namespace
