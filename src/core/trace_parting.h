// Two traces of one seed side by side (a baseline's and a candidate's): the first draw whose
// outcome differs, and the content values whose change made the same drawn value come out
// otherwise there.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/draw_trace.h"

namespace trace {

// A content value the parting draw consulted, as each trace read it.
struct MovedValue {
    std::string source;
    std::string label;
    double baseline = 0;
    double candidate = 0;

    bool operator==(const MovedValue&) const = default;
};

struct Parting {
    enum class Kind {
        IDENTICAL,       // every draw alike, and as many of them
        VALUE_MOVED,     // the same draw came out otherwise: content values it was compared with moved
        INPUT_MOVED,     // the same draw came out otherwise with the same content values: what they were
                         // weighed against differed (the candidates, a skill, a state held)
        SEQUENCE_MOVED,  // the draws themselves differ, or one fight drew fewer: the draw only moved in the
                         // sequence, after a change no draw consulted
    };
    Kind kind = Kind::IDENTICAL;
    std::size_t index = 0;  // of the parting draw; the common length when IDENTICAL
    std::optional<Draw> baseline;   // the parting draws; absent past the end of a trace
    std::optional<Draw> candidate;
    std::vector<MovedValue> moved;  // for VALUE_MOVED, in the order the draw consulted them
};

Parting firstParting(const Trace& baseline, const Trace& candidate);

// One line: "identical", or where they parted, what the draw decided each way and why
// ("draw 57, turn 9, Ana's WOUND (STRIKE_ELBOW): 0.4375 fell in OPEN_WOUND_CUT (0.25..0.5) under
// the candidate, fell in OPEN_WOUND_GRAZE (0.375..0.625) under the baseline:
// raws/en/combat_attack_wounds_map.json:/STRIKE_ELBOW/woundTypes/1/chance 0.125 -> 0.25").
std::string describe(const Parting& parting);

}  // namespace trace
