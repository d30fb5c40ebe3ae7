#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "core/draw_trace.h"
#include "core/trace_parting.h"

namespace {

using trace::Consulted;
using trace::Decision;
using trace::Draw;
using trace::Parting;
using trace::Trace;

const std::string wounds = "raws/en/combat_attack_wounds_map.json:/STRIKE_ELBOW/woundTypes/";

// A wound roll of three entries at these chances, as the rule notes it: cumulative bands, the
// first band the value falls below, the type of that band.
Draw drawOf(std::string actor, Decision decision, std::string about, double drawn) {
    Draw draw;
    draw.actor = std::move(actor);
    draw.decision = decision;
    draw.about = std::move(about);
    draw.drawn = drawn;
    return draw;
}

Draw woundRoll(double drawn, std::vector<double> chances) {
    const char* types[] = {"CLOSED_WOUND_BRUISE_FAT", "OPEN_WOUND_CUT", "OPEN_WOUND_GRAZE"};
    Draw draw = drawOf("Ana", Decision::WOUND, "STRIKE_ELBOW", drawn);
    double low = 0;
    draw.fell = chances.size();
    for (std::size_t i = 0; i < chances.size(); ++i) {
        const double high = low + chances[i];
        if (draw.fell == chances.size() && drawn < high) draw.fell = i;
        draw.bands.push_back({types[i], low, high});
        draw.consulted.push_back({wounds + std::to_string(i) + "/chance", types[i], chances[i], i});
        low = high;
    }
    draw.outcome = draw.fell < chances.size() ? types[draw.fell] : "NONE";
    return draw;
}

Draw counterRoll(double drawn, double chance, std::string actor = "Bo") {
    Draw draw = drawOf(std::move(actor), Decision::COUNTER, "STRIKE_ELBOW", drawn);
    trace::noteTrial(draw, chance);
    draw.consulted = {{"raws/en/combat_rules.json:/baseCounterChance", "baseCounterChance", chance, 0},
                      {"", "attacker's skill", 0, 0}};
    return draw;
}

Draw actionChoice(int index, std::vector<std::string> pool) {
    Draw draw = drawOf("Ana", Decision::ACTION, {}, index);
    trace::notePick(draw, pool);
    return draw;
}

Trace numbered(Trace draws) {
    for (std::size_t i = 0; i < draws.size(); ++i) draws[i].index = i;
    return draws;
}

struct PartingCase {
    const char* name;
    Trace baseline;
    Trace candidate;
    Parting::Kind kind;
    std::size_t index;
    std::vector<trace::MovedValue> moved;
};

TEST(TraceParting, TheFirstDrawThatCameOutOtherwiseNamesTheValuesThatMovedItsBands) {
    const auto choice = actionChoice(1, {"STRIKE_ELBOW", "STRIKE_KICK"});
    const std::vector<PartingCase> cases{
        {"alike", {choice, woundRoll(0.25, {0.2, 0.1, 0.3})}, {choice, woundRoll(0.25, {0.2, 0.1, 0.3})},
         Parting::Kind::IDENTICAL, 2, {}},
        {"a threshold moved but the outcome held", {choice, woundRoll(0.1, {0.2, 0.1, 0.3})},
         {choice, woundRoll(0.1, {0.2, 0.3, 0.3})}, Parting::Kind::IDENTICAL, 2, {}},
        {"the band the value fell in grew to take it", {choice, woundRoll(0.312, {0.2, 0.1, 0.3})},
         {choice, woundRoll(0.312, {0.2, 0.2, 0.3})}, Parting::Kind::VALUE_MOVED, 1,
         {{wounds + "1/chance", "OPEN_WOUND_CUT", 0.1, 0.2}}},
        // The last entry moved too, but past where the value fell both times: it decided nothing.
        {"only the values up to where it fell are named", {woundRoll(0.15, {0.2, 0.1, 0.3})},
         {woundRoll(0.15, {0.1, 0.1, 0.5})}, Parting::Kind::VALUE_MOVED, 0, {{wounds + "0/chance", "CLOSED_WOUND_BRUISE_FAT", 0.2, 0.1}}},
        {"a trial's threshold", {choice, counterRoll(0.15, 0.1)}, {choice, counterRoll(0.15, 0.2)},
         Parting::Kind::VALUE_MOVED, 1,
         {{"raws/en/combat_rules.json:/baseCounterChance", "baseCounterChance", 0.1, 0.2}}},
        {"another pool under the same index", {actionChoice(1, {"STRIKE_ELBOW", "STRIKE_KICK"})},
         {actionChoice(1, {"STRIKE_ELBOW", "GRAPPLE_TAKEDOWN"})}, Parting::Kind::INPUT_MOVED, 0, {}},
        {"another value drawn", {choice, woundRoll(0.3, {0.2, 0.1, 0.3})}, {choice, woundRoll(0.7, {0.2, 0.1, 0.3})},
         Parting::Kind::SEQUENCE_MOVED, 1, {}},
        {"another decision", {choice, woundRoll(0.3, {0.2, 0.1, 0.3})}, {choice, counterRoll(0.3, 0.1)},
         Parting::Kind::SEQUENCE_MOVED, 1, {}},
        {"another actor", {counterRoll(0.3, 0.1, "Bo")}, {counterRoll(0.3, 0.1, "Cy")}, Parting::Kind::SEQUENCE_MOVED, 0, {}},
        {"the candidate drew no more", {choice, counterRoll(0.3, 0.1)}, {choice}, Parting::Kind::SEQUENCE_MOVED, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parting = trace::firstParting(numbered(c.baseline), numbered(c.candidate));
        EXPECT_EQ(parting.kind, c.kind);
        EXPECT_EQ(parting.index, c.index);
        EXPECT_EQ(parting.moved, c.moved);
    }
}

TEST(TraceParting, OneLineSaysWhereTheyPartedAndWhy) {
    const auto choice = actionChoice(1, {"STRIKE_ELBOW", "STRIKE_KICK"});
    const auto moved = trace::firstParting(numbered({choice, woundRoll(0.4375, {0.25, 0.125, 0.25})}),
                                           numbered({choice, woundRoll(0.4375, {0.25, 0.25, 0.25})}));
    EXPECT_EQ(trace::describe(moved),
              "draw 1, turn 0, Ana's WOUND (STRIKE_ELBOW): 0.4375 fell in OPEN_WOUND_CUT (0.25..0.5) under the candidate, "
              "fell in OPEN_WOUND_GRAZE (0.375..0.625) under the baseline: " +
                  wounds + "1/chance 0.125 -> 0.25");
    const auto counter = trace::firstParting(numbered({counterRoll(0.15, 0.1)}), numbered({counterRoll(0.15, 0.2)}));
    EXPECT_EQ(trace::describe(counter),
              "draw 0, turn 0, Bo's COUNTER (STRIKE_ELBOW): 0.15 < 0.2: yes under the candidate, >= 0.1: no under the "
              "baseline: raws/en/combat_rules.json:/baseCounterChance 0.1 -> 0.2");
    const auto shorter = trace::firstParting(numbered({choice, counterRoll(0.15, 0.1)}), numbered({choice}));
    EXPECT_EQ(trace::describe(shorter),
              "draw 1, turn 0: the baseline draws Bo's COUNTER (STRIKE_ELBOW) 0.15, the candidate nothing more; none: the "
              "draw only moved in the sequence");
    EXPECT_EQ(trace::describe(trace::firstParting(numbered({choice}), numbered({choice}))), "identical: 1 draws alike");
}

TEST(DrawTrace, ARecordingNumbersTheDrawsAndGivesThemTheStepAndTheTurnsActor) {
    EXPECT_EQ(trace::recorder(), nullptr) << "off unless recording";
    trace::Recorder recorder;
    {
        const trace::Recording recording(recorder);
        ASSERT_EQ(trace::recorder(), &recorder);
        trace::recorder()->setStep(4);
        trace::recorder()->beginTurn("Ana");
        trace::recorder()->add(Decision::ACTION, {}, {}, 2);
        trace::recorder()->setStep(9);
        trace::recorder()->add(Decision::COUNTER, "Bo", "STRIKE_KICK", 0.5);
        trace::recorder()->beginTurn("Bo");
        trace::recorder()->add(Decision::SYNONYM, {}, "hits", 0);
    }
    EXPECT_EQ(trace::recorder(), nullptr);
    const auto& draws = recorder.draws();
    ASSERT_EQ(draws.size(), 3u);
    const std::vector<std::tuple<std::size_t, int, int, std::string>> expected{{0, 4, 1, "Ana"}, {1, 9, 1, "Bo"}, {2, 9, 2, "Bo"}};
    for (std::size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(std::tuple(draws[i].index, draws[i].step, draws[i].turn, draws[i].actor), expected[i]) << i;
    }
}

}  // namespace
