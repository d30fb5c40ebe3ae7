// Which of many values move noisy measures, and by how much. Each effect is a paired central
// difference on common samples (sample i is the same seed at every point): the mean over samples
// of f_up(i) - f_down(i), scaled to "per +10% of the value". Groups of values are screened first
// and split only where an effect may hide; each value left is then refined until it is placed or
// shown to do less than a threshold. Knows nothing of fights: the caller evaluates points.
//
// Intervals are Student's t on the paired differences: their spread is estimated from the same
// pairs, and on the zero-heavy, long-tailed differences of common seeds (most pairs equal, a few
// far apart) t is the more cautious of the two; from a hundred pairs on, t and normal nearly agree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sensitivity {

// A value that may move, to value - down and to value + up: the caller clips the steps by its own
// rules; one of them may be 0 (a forward difference), not both. Its effects are given per `per` of
// it, in the value's unit (0: 10% of |value|, the "+10%" of every report).
struct Value {
    std::string name;
    double value = 0;
    double down = 0;
    double up = 0;
    // The groups it belongs to, outermost first (a file, then an action or a roll): values of a
    // group are moved together before they are moved alone.
    std::vector<std::string> group;
    double per = 0;
};

// A measure read on every sample. An effect is "no effect found" when the interval shows it
// below `threshold` (per `per` of the value, in the measure's unit).
struct Measure {
    std::string name;
    double threshold = 0;
};

enum class Side : signed char { DOWN = -1, UP = 1 };

// One value of a point at its step down or up.
struct Move {
    int value = 0;  // its index in the values given
    Side side = Side::UP;
    friend bool operator==(const Move&, const Move&) = default;
};

// The values a point moves, in increasing order of index; every other value stays where it is.
using Point = std::vector<Move>;

// Samples first to first + count - 1 of a point. Stream 0 holds the common samples, the same seed
// at every point; stream 1 samples independent of stream 0's (unpaired differences only).
struct Request {
    Point point;
    long long first = 0;
    int count = 0;
    int stream = 0;
    friend bool operator==(const Request&, const Request&) = default;
};

// For each request, in order, count * measures numbers: measure j of sample first + k at
// [k * measures + j]. The requests of one call do not depend on one another: they may run in any
// order, or all at once on many workers.
using Evaluate = std::function<std::vector<std::vector<double>>(const std::vector<Request>&)>;

struct Settings {
    int firstSamples = 100;      // samples a point of a difference's first look
    long long budget = 1000000;  // the most samples (point evaluations) the search takes, in all
    double growth = 4;           // the most a difference's samples grow from one stage to the next
    double placedWidth = 0.5;    // placed: an interval no wider than this share of the effect's size
    // Sign patterns that clear a group: every value up against every value down, then patterns - 1
    // with random signs. A group is screened as one only when it holds more values than this.
    int patterns = 6;
    // Fewer pairs that differ than this cannot place a value, and widen the interval to what so
    // few could have missed (a value that changes one sample in a hundred may still matter); on a
    // measure that has not varied on any sample seen, nothing is cleared on so few.
    int minInformative = 20;
    double confidence = 0.95;
    bool paired = true;       // false: each down point reads stream 1, for what pairing is worth
    // Once every value is decided, measure further the placed values whose interval overlaps a
    // neighbour's in a ranking, until they part or each is narrower than `tiedWidth` of its effect.
    bool separate = false;
    double tiedWidth = 0.1;
    std::uint64_t seed = 0;   // of the groups' random sign patterns
};

// PLACED: the interval is narrow against the effect. NO_EFFECT: at most ±bound, below the
// threshold. UNDECIDED: the budget ran out first.
enum class Verdict { PLACED, NO_EFFECT, UNDECIDED };

// One value's effect on one measure, per `per` of the value, in the measure's unit.
struct Effect {
    Verdict verdict = Verdict::UNDECIDED;
    double estimate = 0;
    double low = 0;   // the interval at the settings' confidence
    double high = 0;
    // The largest effect these samples could have missed: max(|low|, |high|) measured alone, or
    // what the group's patterns allow. Infinite for a value never measured.
    double bound = 0;
    double mean = 0;  // the measure's mean about the value (midway between the two points)
    // 100 * estimate (low, high) / mean: % of the measure's mean per `per`; NaN when the mean is 0.
    double elasticity = 0;
    double elasticityLow = 0;
    double elasticityHigh = 0;
    long long samples = 0;  // a point's samples behind it
    int stage = -1;         // the stage that decided it
    // The group (in Result::groups) whose patterns cleared it, or that it still sits in when
    // undecided; then it has no estimate of its own: 0, within ∓bound. -1 when measured alone.
    int group = -1;
};

enum class GroupOutcome { CLEARED, SPLIT, UNDECIDED };

// A group screened as one.
struct Group {
    std::vector<std::string> path;
    std::vector<int> values;
    GroupOutcome outcome = GroupOutcome::UNDECIDED;
    int patterns = 0;       // sign patterns measured
    long long samples = 0;  // the most samples a point of one of them
    int stage = -1;         // the stage that cleared or split it
    // Per measure, every value up against every value down, halved: the group's effect per +10%
    // moved as one (when no step is clipped), with its interval.
    std::vector<double> together;
    std::vector<double> togetherLow;
    std::vector<double> togetherHigh;
};

// What one stage measured and decided.
struct Stage {
    int number = 0;
    int groups = 0;   // groups measured
    int values = 0;   // values measured alone
    int requests = 0;
    long long samples = 0;  // taken by this stage
    long long spent = 0;    // by the search so far
    int placed = 0;         // effects (a value on a measure) placed in this stage
    int noEffect = 0;       // effects found to be none
    int split = 0;          // groups split
    int open = 0;           // values undecided after it
};

struct Result {
    std::vector<std::vector<Effect>> effects;  // [value][measure]
    std::vector<Group> groups;
    std::vector<Stage> stages;
    long long spent = 0;
    bool budgetReached = false;  // values were left undecided because the budget ran out
};

using StageObserver = std::function<void(const Stage&)>;

// Screens and refines until every value is placed or found to have no effect on every measure, or
// the budget runs out. The same inputs and the same answers of `evaluate` give the same requests,
// in the same order, and the same result. Throws std::invalid_argument on no value or measure, a
// value whose steps are both 0 (or negative, or not finite), whose `per` is 0, a threshold of 0 or
// less, a repeated name, settings out of bounds, or a budget below the first stage's samples;
// std::runtime_error when `evaluate` answers with the wrong count or a number that is not finite.
Result rank(const std::vector<Value>& values, const std::vector<Measure>& measures, const Settings& settings,
            const Evaluate& evaluate, const StageObserver& observe = {});

// Every value alone on `samples` samples a point, with the verdicts those samples allow: no
// screening, no refinement (settings.paired chooses paired or independent sides). The plain
// one-at-a-time design, to set the search and pairing against. Throws as rank does.
Result oneAtATime(const std::vector<Value>& values, const std::vector<Measure>& measures, int samples,
                  const Settings& settings, const Evaluate& evaluate);

// The values by the size of their effect on `measure`: placed ones by |estimate|, then the
// undecided by |estimate|, then those with no effect by their bound; ties by index.
std::vector<int> ranking(const Result& result, int measure);

const char* verdictName(Verdict verdict);

}  // namespace sensitivity
