// Why one fight of a seed came out otherwise under a candidate's content: the fights a change
// moved most on a measure, the first draw that parted the two, the content value that parted it,
// both narrations from a little before it with every later difference marked, and each outcome.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "arena/fight/fight_range.h"
#include "arena/fight/traced_fight.h"
#include "arena/report/comparison.h"
#include "arena/report/measures.h"
#include "core/trace_parting.h"
#include "sim/replay.h"

namespace arena {

// A fight's value of a measure on each side.
struct MovedFight {
    int index = 0;
    double baseline = 0;
    double candidate = 0;

    bool operator==(const MovedFight&) const = default;
};

// Up to `top` fights of `range` whose paired difference on `measure` is largest in size, the
// largest first and the earlier fight first among equals; a fight the change did not move is
// never one of them. A rate per 100 is taken fight by fight over the fight's own exposure.
std::vector<MovedFight> mostMoved(const SideSamples& baseline, const SideSamples& candidate, const Measure& measure,
                                  FightRange range, int top);

// The same fight traced on both sides, and where their draws parted.
struct ExplainedFight {
    int index = 0;
    TracedFight baseline;
    TracedFight candidate;
    trace::Parting parting;
};
ExplainedFight explainFight(int index, TracedFight baseline, TracedFight candidate);

// Numbers as the content holds them: the shortest decimal that reads back as the same float (or,
// for a value no float holds, the same double); `computed` values (sums of chances, thresholds
// worked out from several) to a float's six significant digits, so 0.2 + 0.25 reads 0.45.
std::string exactNumber(double value);
std::string computedNumber(double value);

// "at 11.02 s, turn 3, Ana's NORMAL_STRIKE_GLANCING_BLOW wound roll: 0.78 fell in OPEN_WOUND_GRAZE under
// the candidate (0.45..0.85), in none under the baseline (past 0.7)", or what the draw only moved in the
// sequence, or "identical".
std::string partingDraw(const trace::Parting& parting);
// "FILE:POINTER 0.25 → 0.4" for each content value that parted them, "; " between; empty when none did.
std::string partingValue(const trace::Parting& parting);
// Both in one line, or why no value is named.
std::string partingLine(const trace::Parting& parting);
// What a replay file keeps of it; none when the fights are identical.
std::optional<sim::ReplayParting> replayParting(const trace::Parting& parting);

struct ExplanationLayout {
    const Measure* measure = nullptr;  // the measure the fight was chosen by, shown first
    int narrationRows = 30;            // rows of the narrations from a little before the parting; 0: all
    std::vector<std::string> watch;    // the lines that save both fights and play them side by side
};

// The whole account of one fight, in lines.
std::string formatExplanation(const ExplainedFight& fight, const ExplanationLayout& layout);

// A fight a comparison names at its end: how it moved, its parting draw in one line, and the
// explain command that shows the rest.
struct NamedFight {
    MovedFight moved;
    std::string parting;
    std::string command;
};
struct MostMovedFights {
    const Measure* measure = nullptr;
    FightRange range;  // the fights looked among
    std::vector<NamedFight> fights;
};
std::string formatMostMoved(const MostMovedFights& most);

// "fight duration (s) 84.33 → 56.75 (-27.58)"
std::string movedText(const Measure& measure, const MovedFight& moved);

}  // namespace arena
