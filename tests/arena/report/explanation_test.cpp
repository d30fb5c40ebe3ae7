// The account of why a fight came out otherwise: which fights a change moved most, how the
// parting draw and the value that made it are said (numbers as the content holds them), and the
// narrations marked from a little before the parting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/fight/fight.h"
#include "arena/report/comparison_page.h"
#include "arena/report/explanation.h"
#include "arena/report/html_page.h"
#include "core/draw_trace.h"

namespace {

using arena::FightRecord;
using arena::MovedFight;
using trace::Decision;
using trace::Draw;
using trace::Parting;

FightRecord record(int frames, int attacks = 0, int counters = 0) {
    FightRecord r;
    r.frames = frames;
    r.attacks = attacks;
    r.counters = counters;
    return r;
}

arena::SideSamples samples(const std::vector<FightRecord>& records) {
    arena::SideSamples side(static_cast<int>(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i) side.add(records[i], static_cast<int>(i));
    return side;
}

struct MovedCase {
    const char* name;
    std::string measure;
    std::vector<FightRecord> baseline;
    std::vector<FightRecord> candidate;
    arena::FightRange range;
    int top;
    std::vector<int> expected;
};

// Largest paired difference first, either way; ties keep the earlier fight first; fights the
// change left alone are never named; a rate per 100 is the fight's own; indexes count from the range.
TEST(MostMoved, TheLargestPairedDifferencesInSizeComeFirst) {
    const std::vector<MovedCase> cases{
        {"by size, either sign", "duration_seconds", {record(600), record(600), record(600), record(600)},
         {record(660), record(300), record(600), record(620)}, {0, 4}, 5, {1, 0, 3}},
        {"at most top", "duration_seconds", {record(600), record(600), record(600)},
         {record(660), record(300), record(610)}, {0, 3}, 2, {1, 0}},
        {"ties by the earlier fight", "attacks", {record(60, 10), record(60, 10), record(60, 10)},
         {record(60, 16), record(60, 4), record(60, 16)}, {0, 3}, 3, {0, 1, 2}},
        {"nothing moved", "duration_seconds", {record(100), record(200)}, {record(100), record(200)}, {0, 2}, 5, {}},
        {"a shard's fights", "duration_seconds", {record(100), record(100)}, {record(100), record(130)}, {40, 42}, 5, {41}},
        // 1 counter in 2 attacks is 50 a hundred, 2 in 20 only 10: the first moved more though it counts fewer.
        {"rates per 100 fight by fight", "counters", {record(60, 2, 0), record(60, 20, 0)},
         {record(60, 2, 1), record(60, 20, 2)}, {0, 2}, 5, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto moved = arena::mostMoved(samples(c.baseline), samples(c.candidate), arena::measureKeyed(c.measure),
                                            c.range, c.top);
        std::vector<int> indexes;
        for (const MovedFight& m : moved) indexes.push_back(m.index);
        EXPECT_EQ(indexes, c.expected);
    }
    const auto moved = arena::mostMoved(samples({record(60, 2, 0)}), samples({record(60, 2, 1)}),
                                        arena::measureKeyed("counters"), {0, 1}, 1);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], (MovedFight{0, 0, 50}));
}

// Content values read back as the content holds them; computed bands and thresholds to a
// float's six digits, so a sum of chances reads as the sum a designer makes (0.3 + 0.15 in
// floats is 0.45000002, not the float nearest 0.45).
TEST(ExplanationNumbers, ContentValuesShortestAndComputedOnesAtFloatPrecision) {
    const struct {
        double value;
        const char* exact;
        const char* computed;
    } cases[] = {
        {0.4f, "0.4", "0.4"},
        {0.25f, "0.25", "0.25"},
        {static_cast<double>(0.3f + 0.15f), "0.45000002", "0.45"},
        {static_cast<double>(0.35f + 0.45f), "0.79999995", "0.8"},
        {static_cast<double>(0.45f + 0.4f), "0.85", "0.85"},
        {0.3, "0.3", "0.3"},
        {0.1 + 0.2, "0.30000000000000004", "0.3"},
        {0.8863633f, "0.8863633", "0.886363"},
        {3, "3", "3"},
        {0, "0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(arena::exactNumber(c.value), c.exact) << c.exact;
        EXPECT_EQ(arena::computedNumber(c.value), c.computed) << c.exact;
    }
}

const std::string graze = "raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_GLANCING_BLOW/woundTypes/2/chance";

// A wound roll as the rule notes it: cumulative float bands, each consulting its chance.
Draw woundRoll(float drawn, const std::vector<float>& chances) {
    const char* types[] = {"CLOSED_WOUND_BRUISE_MUSCLE", "CLOSED_WOUND_BRUISE_FAT", "OPEN_WOUND_GRAZE", "OPEN_WOUND_CUT"};
    Draw draw;
    draw.step = 661;
    draw.turn = 3;
    draw.actor = "Ana";
    draw.decision = Decision::WOUND;
    draw.about = "NORMAL_STRIKE_GLANCING_BLOW";
    draw.drawn = drawn;
    float total = 0;
    draw.fell = chances.size();
    for (std::size_t i = 0; i < chances.size(); ++i) {
        const float low = total;
        total += chances[i];
        if (draw.fell == chances.size() && drawn < total) draw.fell = i;
        draw.bands.push_back({types[i], low, total});
        const auto pointer = "raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_GLANCING_BLOW/woundTypes/" +
                             std::to_string(i) + "/chance";
        draw.consulted.push_back({pointer, types[i], chances[i], i});
    }
    draw.outcome = draw.fell < chances.size() ? types[draw.fell] : "NONE";
    return draw;
}

Draw counterRoll(double drawn, double chance, double skill) {
    Draw draw;
    draw.step = 120;
    draw.turn = 2;
    draw.actor = "Bo";
    draw.decision = Decision::COUNTER;
    draw.about = "STRIKE_KICK";
    draw.drawn = drawn;
    trace::noteTrial(draw, chance);
    draw.consulted = {{"raws/en/combat_rules.json:/baseCounterChance", "baseCounterChance", 0.2, 0},
                      {"", "attacker's skill", skill, 0}};
    return draw;
}

Parting partingOf(Draw baseline, Draw candidate) {
    return trace::firstParting({std::move(baseline)}, {std::move(candidate)});
}

// The parting draw and the value that parted it, each way a draw can part: the numbers as the
// content holds them (0.45, not 0.45000002), a draw that fell in none, a trial, a skill that moved
// a threshold with no content value, a draw that only moved in the sequence, and none at all.
TEST(ExplanationText, ThePartingDrawAndTheValueThatMadeIt) {
    const auto moved = partingOf(woundRoll(0.72f, {0.2f, 0.25f, 0.25f, 0.05f}), woundRoll(0.72f, {0.2f, 0.25f, 0.4f, 0.05f}));
    EXPECT_EQ(arena::partingDraw(moved),
              "at 11.02 s, turn 3, Ana's NORMAL_STRIKE_GLANCING_BLOW wound roll: 0.72 fell in OPEN_WOUND_GRAZE under "
              "the candidate (0.45..0.85), in OPEN_WOUND_CUT under the baseline (0.7..0.75)");
    EXPECT_EQ(arena::partingValue(moved), graze + " 0.25 → 0.4");
    EXPECT_EQ(arena::partingLine(moved), arena::partingDraw(moved) + ": " + graze + " 0.25 → 0.4");
    const auto replay = arena::replayParting(moved);
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->step, 661);
    EXPECT_EQ(replay->turn, 3);
    EXPECT_EQ(replay->value, graze + " 0.25 → 0.4");
    EXPECT_EQ(replay->draw, "Ana's NORMAL_STRIKE_GLANCING_BLOW wound roll: 0.72 fell in OPEN_WOUND_GRAZE under the "
                            "candidate (0.45..0.85), in OPEN_WOUND_CUT under the baseline (0.7..0.75)");

    const auto none = partingOf(woundRoll(0.8f, {0.2f, 0.25f, 0.25f, 0.05f}), woundRoll(0.8f, {0.2f, 0.25f, 0.4f, 0.05f}));
    EXPECT_NE(arena::partingDraw(none).find("in NONE under the baseline (past 0.75)"), std::string::npos)
        << arena::partingDraw(none);

    const auto threshold = partingOf(counterRoll(0.25, 0.2, 0), counterRoll(0.25, 0.3, 100));
    EXPECT_EQ(arena::partingLine(threshold),
              "at 2.00 s, turn 2, Bo's STRIKE_KICK counter roll: 0.25 was below the candidate's 0.3 (yes), not below "
              "the baseline's 0.2 (no); no content value it read moved: what it was weighed against differed "
              "(attacker's skill 0 → 100)");
    EXPECT_EQ(arena::partingValue(threshold), "");
    EXPECT_EQ(arena::replayParting(threshold)->value, "");
    EXPECT_EQ(arena::replayParting(threshold)->draw,
              arena::partingLine(threshold).substr(std::string("at 2.00 s, turn 2, ").size()));

    auto other = counterRoll(0.5, 0.2, 0);
    const auto sequence = partingOf(woundRoll(0.8f, {0.2f}), other);
    EXPECT_EQ(sequence.kind, Parting::Kind::SEQUENCE_MOVED);
    EXPECT_EQ(arena::partingLine(sequence),
              "the draw only moved in the sequence: at 11.02 s, turn 3, draw 0: the baseline draws Ana's "
              "NORMAL_STRIKE_GLANCING_BLOW wound roll 0.8, the candidate Bo's STRIKE_KICK counter roll 0.5");
    EXPECT_EQ(arena::replayParting(sequence)->draw,
              "the draw only moved in the sequence: draw 0: the baseline draws Ana's NORMAL_STRIKE_GLANCING_BLOW wound "
              "roll 0.8, the candidate Bo's STRIKE_KICK counter roll 0.5");

    const auto identical = partingOf(other, other);
    EXPECT_EQ(arena::partingLine(identical), "identical: every draw alike (1 of them)");
    EXPECT_FALSE(arena::replayParting(identical));
}

sim::ReplayLine line(int step, std::string text) { return {step, std::move(text)}; }

arena::TracedFight traced(std::vector<sim::ReplayLine> narration, int frames, arena::Outcome outcome,
                          std::optional<int> winnerDied) {
    arena::TracedFight fight;
    fight.record = record(frames);
    fight.record.outcome = outcome;
    fight.record.cause = outcome == arena::Outcome::DRAW ? arena::EndCause::TIME_LIMIT : arena::EndCause::BLOOD_LOSS;
    fight.record.wounds[{game::BodyPart::HEAD, game::WoundType::OPEN_WOUND_GRAZE}] = frames / 100;
    fight.narration = std::move(narration);
    fight.fighterA = "Ana";
    fight.fighterB = "Bo";
    if (winnerDied) fight.record.winnerDeathFrames = *winnerDied - frames;
    fight.limitSteps = 36000;
    return fight;
}

// The account of one fight: the narrations from three rows before the parting draw's step, the
// first differing row marked "parted" and every later one "differs", a changed row on two lines;
// each outcome with the winner's fate; the counts that moved; and the lines to watch both.
TEST(ExplanationText, TheNarrationsAreMarkedFromALittleBeforeTheParting) {
    std::vector<sim::ReplayLine> common;
    for (int k = 0; k < 6; ++k) common.push_back(line(100 * (k + 1), "alike " + std::to_string(k)));
    auto a = common;
    auto b = common;
    a.push_back(line(661, "Ana grazes Bo"));
    b.push_back(line(661, "Ana misses Bo"));
    a.push_back(line(700, "alike after"));
    b.push_back(line(700, "alike after"));
    b.push_back(line(800, "Bo is falling"));
    auto fight = arena::explainFight(19, traced(a, 4000, arena::Outcome::SIDE_A_WINS, 9000),
                                     traced(b, 5200, arena::Outcome::SIDE_A_WINS, std::nullopt));
    fight.baseline.draws = {woundRoll(0.72f, {0.2f, 0.25f, 0.25f, 0.05f})};
    fight.candidate.draws = {woundRoll(0.72f, {0.2f, 0.25f, 0.4f, 0.05f})};
    fight.parting = trace::firstParting(fight.baseline.draws, fight.candidate.draws);
    const arena::ExplanationLayout layout{&arena::measureKeyed("duration_seconds"), 0, {"watch A", "watch B"}};
    const auto text = arena::formatExplanation(fight, layout);
    EXPECT_NE(text.find("Fight 19 (its seed 0): fight duration (s) 66.67 → 86.67 (+20)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  The value that parted them: " + graze + " 0.25 → 0.4\n"), std::string::npos) << text;
    const std::string rows = "from 4 of 9 rows:\n"
                             "             6.67 s  A=B  alike 3\n"
                             "             8.33 s  A=B  alike 4\n"
                             "            10.00 s  A=B  alike 5\n"
                             "  parted    11.02 s  A    Ana grazes Bo\n"
                             "  parted    11.02 s  B    Ana misses Bo\n"
                             "            11.67 s  A=B  alike after\n"
                             "  differs   13.33 s  B    Bo is falling\n";
    EXPECT_NE(text.find(rows), std::string::npos) << text;
    EXPECT_EQ(text.find("alike 2"), std::string::npos) << "more than three rows before the parting:\n" << text;
    EXPECT_NE(text.find("    A  Ana won at 66.67 s: Bo died of blood loss; Ana bled to death later, at 150.00 s\n"
                        "    B  Ana won at 86.67 s: Bo died of blood loss; Ana lived to the time limit (600.00 s)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("wounds: HEAD OPEN_WOUND_GRAZE"), std::string::npos) << text;
    EXPECT_NE(text.find("  Save and watch both\n    watch A\n    watch B\n"), std::string::npos) << text;

    const arena::ExplanationLayout two{nullptr, 2, {}};
    const auto cut = arena::formatExplanation(fight, two);
    EXPECT_NE(cut.find("... 4 more rows, 2 of them differing (--lines 0 shows every row)"), std::string::npos) << cut;
}

}  // namespace

namespace {

// The page lists the fights compare names at its end: a row each, with the parting and the
// command that explains it, escaped; with none moved it says so.
TEST(ExplanationPage, ThePageListsTheFightsMovedMost) {
    const auto& duration = arena::measureKeyed("duration_seconds");
    arena::MostMovedFights most{&duration, {0, 8}, {}};
    most.fights.push_back({{5, 60, 90}, "at 1.00 s, turn 1, Ana's <wound> roll: 0.5 fell in A", "kelvaro-arena explain --seed 1 --fight 5"});
    most.fights.push_back({{2, 70, 61}, "the draw only moved in the sequence: ...", "kelvaro-arena explain --seed 1 --fight 2"});
    arena::ComparisonPage page;
    arena::addMostMoved(page, most);
    const auto html = arena::comparisonPageHtml(page, {});
    EXPECT_NE(html.find("<h2>The fights of 0-7 the change moved most on fight duration (s)</h2>"), std::string::npos) << html;
    EXPECT_NE(html.find("<tr><td>5</td><td>fight duration (s) 60 → 90 (+30)</td><td>at 1.00 s, turn 1, Ana&#39;s &lt;wound&gt; "
                        "roll: 0.5 fell in A</td><td><code>kelvaro-arena explain --seed 1 --fight 5</code></td></tr>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<tr><td>2</td><td>fight duration (s) 70 → 61 (-9)</td>"), std::string::npos) << html;
    EXPECT_LT(html.find("<td>5</td>"), html.find("<td>2</td>"));

    arena::ComparisonPage none;
    arena::addMostMoved(none, {&duration, {0, 8}, {}});
    const auto quiet = arena::comparisonPageHtml(none, {});
    EXPECT_NE(quiet.find("<h2>No fight of 0-7 came out otherwise on fight duration (s)</h2>"), std::string::npos);
    EXPECT_EQ(quiet.find("class=\"moved\""), std::string::npos);
    EXPECT_EQ(arena::comparisonPageHtml(arena::ComparisonPage{}, {}).find("moved most"), std::string::npos);
}

}  // namespace
