#include "arena/report/explanation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "arena/report/explanation_narrations.h"
#include "sim/replay.h"

namespace arena {
namespace {

using trace::Decision;
using trace::Draw;
using trace::Parting;

// What each kind of draw is called in a sentence: "Ana's STRIKE_ELBOW wound roll".
const std::map<Decision, const char*>& drawNouns() {
    static const std::map<Decision, const char*> nouns{
        {Decision::ACTION, "action choice"},       {Decision::TARGET, "aim"},
        {Decision::SKILL_FUMBLE, "skill fumble roll"}, {Decision::SLIP, "slip roll"},
        {Decision::LIMB, "striking limb choice"},  {Decision::PAIN_FUMBLE, "pain fumble roll"},
        {Decision::WOUND, "wound roll"},           {Decision::COUNTER_ACTION, "counter choice"},
        {Decision::COUNTER, "counter roll"},       {Decision::COUNTER_FUMBLE, "counter fumble roll"},
        {Decision::INNER_INJURY, "inner injury roll"}, {Decision::STATE_CHANGE, "state change roll"},
        {Decision::RECOVERY, "recovery roll"},     {Decision::SIDESTEP, "sidestep direction"},
        {Decision::SYNONYM, "word choice"},
    };
    return nouns;
}

template <typename Number>
std::string shortest(Number value) {
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

std::string whose(const Draw& draw) {
    const std::string actor = draw.actor.empty() ? "nobody" : draw.actor;
    const std::string about = draw.about.empty() ? "" : draw.about + " ";
    return fmt::format("{}'s {}{}", actor, about, drawNouns().at(draw.decision));
}

bool isTrial(const Draw& draw) { return draw.bands.size() == 1 && draw.bands[0].label == "yes"; }

// An index draw's bands are one a candidate: [i, i + 1).
bool isPick(const Draw& draw) {
    for (std::size_t i = 0; i < draw.bands.size(); ++i) {
        if (draw.bands[i].low != static_cast<double>(i) || draw.bands[i].high != static_cast<double>(i + 1)) return false;
    }
    return !draw.bands.empty() && !isTrial(draw);
}

// Where the value landed under one side: "OPEN_WOUND_CUT under the candidate (0.2..0.4)".
std::string landed(const Draw& draw, const char* side) {
    if (isTrial(draw)) {
        const auto chance = computedNumber(draw.bands[0].high);
        return draw.fell == 0 ? fmt::format("below {}'s {} ({})", side, chance, draw.outcome)
                              : fmt::format("not below {}'s {} ({})", side, chance, draw.outcome);
    }
    if (isPick(draw)) return fmt::format("{} of {} under {}", draw.outcome, draw.bands.size(), side);
    if (draw.fell >= draw.bands.size()) {
        if (draw.bands.empty()) return fmt::format("none under {} (no entries)", side);
        return fmt::format("{} under {} (past {})", draw.outcome, side, computedNumber(draw.bands.back().high));
    }
    const auto& band = draw.bands[draw.fell];
    const auto given = band.label == draw.outcome ? std::string() : ", giving " + draw.outcome;
    return fmt::format("{} under {} ({}..{}{})", band.label, side, computedNumber(band.low), computedNumber(band.high),
                       given);
}

// "fell in X under the candidate (..), in Y under the baseline (..)", as a trial or a pick says it.
std::string bothWays(const Draw& baseline, const Draw& candidate) {
    const auto drawn = exactNumber(candidate.drawn);
    if (isTrial(candidate)) {
        return fmt::format("{} was {}, {}", drawn, landed(candidate, "the candidate"), landed(baseline, "the baseline"));
    }
    if (isPick(candidate)) {
        return fmt::format("{} picked {}, {}", drawn, landed(candidate, "the candidate"), landed(baseline, "the baseline"));
    }
    return fmt::format("{} fell in {}, in {}", drawn, landed(candidate, "the candidate"), landed(baseline, "the baseline"));
}

std::string where(const Draw& draw) {
    return fmt::format("at {}, turn {}", sim::stepTime(draw.step), draw.turn);
}

std::string drawnAs(const std::optional<Draw>& draw) {
    if (!draw) return "nothing more";
    return fmt::format("{} {}", whose(*draw), exactNumber(draw->drawn));
}

// The inputs other than content that the parting draw was weighed against and that differ.
std::string movedInputs(const Draw& baseline, const Draw& candidate) {
    std::string text;
    for (const auto& before : baseline.consulted) {
        if (!before.source.empty()) continue;
        const auto after = std::find_if(candidate.consulted.begin(), candidate.consulted.end(),
                                        [&](const trace::Consulted& c) { return c.source.empty() && c.label == before.label; });
        if (after == candidate.consulted.end() || after->value == before.value) continue;
        text += fmt::format("{}{} {} → {}", text.empty() ? "" : ", ", before.label, exactNumber(before.value),
                            exactNumber(after->value));
    }
    return text;
}

// Why the same draw came out otherwise with the same content values.
std::string inputsMoved(const Parting& parting) {
    const auto inputs = movedInputs(*parting.baseline, *parting.candidate);
    return "no content value it read moved: what it was weighed against differed" +
           (inputs.empty() ? std::string(" (the candidates, a state held)") : " (" + inputs + ")");
}

// What the account of a fight says of the value that parted it.
std::string valueSentence(const Parting& parting) {
    switch (parting.kind) {
        case Parting::Kind::VALUE_MOVED: return "The value that parted them: " + partingValue(parting);
        case Parting::Kind::INPUT_MOVED: return "No content value parted them: " + inputsMoved(parting);
        case Parting::Kind::SEQUENCE_MOVED:
        case Parting::Kind::IDENTICAL: break;
    }
    return "No content value parted them: the draw only moved in the sequence, after a change that no draw read";
}

std::string quantity(double value) {
    return value == std::floor(value) && std::abs(value) < 1e15 ? fmt::format("{}", static_cast<long long>(value))
                                                                  : fmt::format("{:.2f}", value);
}

std::string signedQuantity(double value) { return (value >= 0 ? "+" : "") + quantity(value); }

std::string outcomeText(const TracedFight& fight) {
    const FightRecord& r = fight.record;
    const auto end = sim::stepTime(r.frames);
    if (r.outcome == Outcome::DRAW) {
        return r.cause == EndCause::TIME_LIMIT ? fmt::format("a draw: the time limit ran out at {}", end)
                                               : fmt::format("a draw: both died of blood loss at {}", end);
    }
    const bool aWon = r.outcome == Outcome::SIDE_A_WINS;
    const std::string& winner = aWon ? fight.fighterA : fight.fighterB;
    const std::string& loser = aWon ? fight.fighterB : fight.fighterA;
    const auto fate = r.winnerDeathFrames > 0
                          ? fmt::format("{} bled to death later, at {}", winner, sim::stepTime(r.frames + r.winnerDeathFrames))
                          : fmt::format("{} lived to the time limit ({})", winner, sim::stepTime(fight.limitSteps));
    return fmt::format("{} won at {}: {} died of blood loss; {}", winner, end, loser, fate);
}

// A count a fight's record holds, named as it reads for one fight: "wounds: HEAD OPEN_WOUND_GRAZE";
// the winner's fate is the outcome's to say.
std::optional<std::string> countName(const Measure& m) {
    const bool perAttack = m.kind == MeasureKind::PER_100 && m.exposure == "attacks";
    if (m.family == Family::ACTIONS || (m.kind != MeasureKind::PER_FIGHT && !perAttack)) return std::nullopt;
    std::string name = m.label;
    for (const std::string cut : {" per fight", " per 100 attacks"}) {
        if (const auto at = name.find(cut); at != std::string::npos) name.erase(at, cut.size());
    }
    return name;
}

std::string movedCounts(const FightRecord& baseline, const FightRecord& candidate) {
    std::vector<std::pair<std::string, std::string>> moved;
    std::size_t width = 0;
    for (const Measure& m : measures()) {
        const auto name = countName(m);
        if (!name) continue;
        const double a = m.value(baseline);
        const double b = m.value(candidate);
        if (a == b) continue;
        moved.emplace_back(*name, fmt::format("{:>4} → {}", quantity(a), quantity(b)));
        width = std::max(width, name->size());
    }
    if (moved.empty()) return "    nothing the fight records counts\n";
    std::string text;
    for (const auto& [name, values] : moved) text += fmt::format("    {:<{}}  {}\n", name, width, values);
    return text;
}

// What the parting draw decided each way, without when.
std::string partingDecision(const Parting& parting) {
    if (parting.kind == Parting::Kind::SEQUENCE_MOVED) {
        return fmt::format("draw {}: the baseline draws {}, the candidate {}", parting.index, drawnAs(parting.baseline),
                           drawnAs(parting.candidate));
    }
    return fmt::format("{}: {}", whose(*parting.candidate), bothWays(*parting.baseline, *parting.candidate));
}

}  // namespace

std::vector<MovedFight> mostMoved(const SideSamples& baseline, const SideSamples& candidate, const Measure& measure,
                                  FightRange range, int top) {
    const int fights = range.size();
    auto perFight = [&](const SideSamples& side) {
        auto values = side.values(measure, fights);
        if (measure.kind != MeasureKind::PER_100) return values;
        const auto exposure = side.exposure(measure, fights);
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = exposure[i] > 0 ? 100 * values[i] / exposure[i] : 0;
        return values;
    };
    const auto a = perFight(baseline);
    const auto b = perFight(candidate);
    std::vector<MovedFight> moved;
    for (int i = 0; i < fights; ++i) {
        if (a[i] != b[i]) moved.push_back({range.begin + i, a[i], b[i]});
    }
    std::stable_sort(moved.begin(), moved.end(), [](const MovedFight& x, const MovedFight& y) {
        return std::abs(x.candidate - x.baseline) > std::abs(y.candidate - y.baseline);
    });
    if (moved.size() > static_cast<std::size_t>(std::max(top, 0))) moved.resize(static_cast<std::size_t>(std::max(top, 0)));
    return moved;
}

ExplainedFight explainFight(int index, TracedFight baseline, TracedFight candidate) {
    ExplainedFight fight{index, std::move(baseline), std::move(candidate), {}};
    fight.parting = trace::firstParting(fight.baseline.draws, fight.candidate.draws);
    return fight;
}

std::string exactNumber(double value) {
    const auto asFloat = static_cast<float>(value);
    return static_cast<double>(asFloat) == value ? shortest(asFloat) : shortest(value);
}

std::string computedNumber(double value) {
    std::array<char, 64> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), static_cast<float>(value), std::chars_format::general, 6);
    return {text.data(), result.ptr};
}

std::string partingDraw(const Parting& parting) {
    if (parting.kind == Parting::Kind::IDENTICAL) return fmt::format("identical: every draw alike ({} of them)", parting.index);
    const auto& first = parting.baseline ? *parting.baseline : *parting.candidate;
    return where(first) + ", " + partingDecision(parting);
}

std::string partingValue(const Parting& parting) {
    std::string text;
    for (const auto& value : parting.moved) {
        text += fmt::format("{}{} {} → {}", text.empty() ? "" : "; ", value.source, exactNumber(value.baseline),
                            exactNumber(value.candidate));
    }
    return text;
}

std::string partingLine(const Parting& parting) {
    const auto draw = partingDraw(parting);
    switch (parting.kind) {
        case Parting::Kind::IDENTICAL: return draw;
        case Parting::Kind::VALUE_MOVED: return draw + ": " + partingValue(parting);
        case Parting::Kind::SEQUENCE_MOVED: return "the draw only moved in the sequence: " + draw;
        case Parting::Kind::INPUT_MOVED: break;
    }
    return draw + "; " + inputsMoved(parting);
}

std::optional<sim::ReplayParting> replayParting(const Parting& parting) {
    if (parting.kind == Parting::Kind::IDENTICAL) return std::nullopt;
    const auto& first = parting.baseline ? *parting.baseline : *parting.candidate;
    // The file keeps when and the value apart, so its draw says only what the draw decided.
    auto decided = partingDecision(parting);
    if (parting.kind == Parting::Kind::SEQUENCE_MOVED) decided = "the draw only moved in the sequence: " + decided;
    if (parting.kind == Parting::Kind::INPUT_MOVED) decided += "; " + inputsMoved(parting);
    return sim::ReplayParting{first.step, first.turn, decided, partingValue(parting)};
}

std::string formatExplanation(const ExplainedFight& fight, const ExplanationLayout& layout) {
    const FightRecord& a = fight.baseline.record;
    const FightRecord& b = fight.candidate.record;
    std::string text = fmt::format("Fight {} (its seed {})", fight.index, a.seed);
    if (layout.measure != nullptr) {
        text += ": " + movedText(*layout.measure, {fight.index, layout.measure->value(a), layout.measure->value(b)});
    }
    text += "\n";
    if (fight.parting.kind == Parting::Kind::IDENTICAL) {
        text += "  " + partingDraw(fight.parting) + ": the change parts nothing in this fight\n";
    } else {
        text += "  Parted " + partingDraw(fight.parting) + "\n";
        text += "  " + valueSentence(fight.parting) + "\n";
        text += narrationsSideBySide(fight, layout.narrationRows);
    }
    text += fmt::format("  Outcomes\n    A  {}\n    B  {}\n", outcomeText(fight.baseline), outcomeText(fight.candidate));
    text += "  What moved, A → B\n" + movedCounts(a, b);
    if (!layout.watch.empty()) {
        text += "  Save and watch both\n";
        for (const auto& line : layout.watch) text += "    " + line + "\n";
    }
    return text;
}

std::string movedText(const Measure& measure, const MovedFight& moved) {
    return fmt::format("{} {} → {} ({})", measure.label, quantity(moved.baseline), quantity(moved.candidate),
                       signedQuantity(moved.candidate - moved.baseline));
}

std::string formatMostMoved(const MostMovedFights& most) {
    const auto among = fmt::format("{}-{}", most.range.begin, most.range.end - 1);
    if (most.fights.empty()) return fmt::format("No fight of {} came out otherwise on {}.\n", among, most.measure->label);
    std::string text = fmt::format("Of fights {}, the {} the change moved most on {}, each run again with its random "
                                   "draws traced:\n",
                                   among, most.fights.size() == 1 ? std::string("one") : fmt::format("{}", most.fights.size()),
                                   most.measure->label);
    for (const NamedFight& fight : most.fights) {
        text += fmt::format("  fight {}: {}\n    {}\n    {}\n", fight.moved.index, movedText(*most.measure, fight.moved),
                            fight.parting, fight.command);
    }
    return text;
}

}  // namespace arena
