// Where each random draw of a fight goes: what it decided, who drew it, the value drawn, the
// bands it was compared with and the content values that set them, named by file and JSON
// pointer. Off unless a Recording is alive; the rules then pay one null test per draw.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace trace {

enum class Decision {
    ACTION,          // the fighter's action, from its pool
    TARGET,          // the defender's body part aimed at
    SKILL_FUMBLE,    // the attacker fumbles against a more skilled defender
    SLIP,            // the attacker slips on blood
    LIMB,            // the attacker's body part that strikes
    PAIN_FUMBLE,     // the attacker fumbles for pain
    WOUND,           // the wound the blow deals
    COUNTER_ACTION,  // the defender's counter, from those it has
    COUNTER,         // whether the defender counters
    COUNTER_FUMBLE,  // whether the counter goes wrong
    INNER_INJURY,    // whether one candidate inner part is damaged
    STATE_CHANGE,    // the state the blow causes
    RECOVERY,        // a trial to shake off a state on getting ready
    SIDESTEP,        // the direction of an evasive step
    SYNONYM,         // a word of the narration
};

// A stretch of the draw's range and what falling in it decides: one per entry of a table roll
// (cumulative bounds, [low, high)), one per candidate of an index draw ([i, i + 1)), [0, chance)
// for a trial.
struct Band {
    std::string label;
    double low = 0;
    double high = 0;

    bool operator==(const Band&) const = default;
};

// A value the bands were made from: a content value, with `source` its file and JSON pointer
// ("raws/en/combat_rules.json:/baseCounterChance"), or another input (a skill, a state held),
// `source` empty. `band` is the first band it moves; noBand for a value that only decided
// whether the draw was taken at all.
struct Consulted {
    static constexpr std::size_t noBand = static_cast<std::size_t>(-1);

    std::string source;
    std::string label;
    double value = 0;
    std::size_t band = 0;

    bool operator==(const Consulted&) const = default;
};

struct Draw {
    std::size_t index = 0;  // in the fight's sequence of draws, from 0
    int step = 0;           // the fight's fixed step the draw came in
    int turn = 0;           // fighters' turns begun so far, 0 before the first
    std::string actor;      // whose decision it was
    Decision decision = Decision::ACTION;
    std::string about;  // what the draw is for: the action, the body part and wound, the word
    double drawn = 0;   // the value drawn: a float in [0, 1) or an index
    std::size_t fell = 0;  // the band the value fell in; bands.size() when in none
    std::string outcome;
    std::vector<Band> bands;
    std::vector<Consulted> consulted;

    bool operator==(const Draw&) const = default;
};

using Trace = std::vector<Draw>;

// A trial's bands and outcome: one band [0, chance), the outcome "yes" when the value fell in it.
void noteTrial(Draw& draw, double chance);
// An index draw's bands and outcome: one band per candidate, the outcome the one drawn ("none"
// for an index beyond them).
void notePick(Draw& draw, const std::vector<std::string>& candidates);

// The draws of one fight, in order, with the step and turn they came in.
class Recorder {
public:
    void setStep(int step) { step_ = step; }
    // A fighter's turn begins; draws without an actor of their own are its.
    void beginTurn(std::string actor);
    // The next draw of the sequence; the caller fills in bands, outcome and what it consulted.
    Draw& add(Decision decision, std::string actor, std::string about, double drawn);

    [[nodiscard]] const Trace& draws() const { return draws_; }
    [[nodiscard]] Trace take();

private:
    Trace draws_;
    int step_ = 0;
    int turn_ = 0;
    std::string turnActor_;
};

namespace detail {
extern Recorder* active;
}  // namespace detail

// The recorder the rules write to, null while nothing records.
inline Recorder* recorder() { return detail::active; }

// Records every draw into `into` while it lives, then puts the recorder before back.
class Recording {
public:
    explicit Recording(Recorder& into);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

private:
    Recorder* previous_;
};

// "SKILL_FUMBLE" and so on.
std::string decisionName(Decision decision);

}  // namespace trace
