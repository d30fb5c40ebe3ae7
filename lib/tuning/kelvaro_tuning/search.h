// The search of a tuning: values of parameters, each within its range, at which noisy measures
// meet their targets. The measures are read on the same samples at every point tried (common
// random numbers), so at one sample size they are a deterministic function of the point, which
// a derivative-free optimiser from NLopt searches (for one parameter and one target, a
// bracketing root finder from Boost.Math). The samples grow from stage to stage as the search
// closes in, until every target's interval lies inside a share of its tolerance. When the
// measures give each sample's value, the stages after the first pair samples across nearby
// points for the slopes and spend new samples only, each at one point.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tuning {

struct Parameter {
    std::string name;
    double low = 0;
    double high = 1;
    double start = 0;  // moved into the range when outside it
};

// Met when the measure lies within value ± tolerance.
struct Target {
    std::string name;
    double value = 0;
    double tolerance = 1;
};

// A measure's estimate on some samples, with its 95% interval.
struct Measured {
    double value = 0;
    double low = 0;
    double high = 0;
    // Each sample's own value, in the order of the samples, when the measure is their mean;
    // empty for another measure (a ratio of sums), which the search then never pairs.
    std::vector<double> each;
};

// Samples first to first + count - 1.
struct Samples {
    int first = 0;
    int count = 0;
};

using Point = std::vector<double>;
// Each target's measure at `point` over `samples`: sample i is the same at every point.
using Measure = std::function<std::vector<Measured>(const Point& point, Samples samples)>;

// ROOT: TOMS 748 on the one target's measure minus its value. The others minimise the sum of
// the squared distances to the targets, each in units of its tolerance, within the ranges. With
// each sample's value known, the method runs the first stage only; paired stages go on from it.
enum class Method { AUTO, ROOT, BOBYQA, SBPLX, COBYLA };

struct Settings {
    Method method = Method::AUTO;  // ROOT for one parameter and one target, else BOBYQA
    int firstSamples = 100;
    long long maxSamples = 200000;  // the search never measures more samples than this
    double growth = 4;   // the most the samples grow from one stage to the next
    double share = 0.7;  // a target is met when its interval lies within this share of its tolerance
};

// One measurement the search asked for.
struct Evaluation {
    Point point;
    int first = 0;  // the first of the samples
    int samples = 0;
    int stage = 0;
    long long spent = 0;  // samples measured so far, this evaluation's new ones included
    std::vector<Measured> measured;
};

// MET: inside the tolerance. UNREACHABLE: at the best point the search found, the interval
// lies wholly outside the tolerance, so no point of the ranges reaches it. UNDECIDED: the
// samples ran out first.
enum class Verdict { MET, UNREACHABLE, UNDECIDED };

// A parameter at a bound of its range.
struct Limit {
    int parameter = 0;
    bool upper = false;
};

struct TargetOutcome {
    Verdict verdict = Verdict::UNDECIDED;
    Measured measured;          // at the result: for an unreachable target, the closest reachable value
    std::vector<Limit> limits;  // the parameters at a bound at the result
};

struct Result {
    Method method = Method::AUTO;  // the one used
    Point point;
    int samples = 0;  // of the result's measurement, or the samples the fitted planes stand on
    // The result's measures come from planes fitted within samples through the last points
    // tried, not from one measurement at the result.
    bool fitted = false;
    long long spent = 0;
    bool budgetReached = false;
    std::vector<TargetOutcome> targets;
    std::vector<Evaluation> evaluations;
};

using EvaluationObserver = std::function<void(const Evaluation&)>;

// Throws std::invalid_argument on no parameter or target, an empty or inverted range, a
// tolerance of 0 or less, or settings out of bounds; what `measure` throws is let through.
Result search(const std::vector<Parameter>& parameters, const std::vector<Target>& targets, const Settings& settings,
              const Measure& measure, const EvaluationObserver& observe = {});

// A value as the search tries it: six significant digits, so that a value written into a
// file and read back is the very value tried.
double rounded(double value);

const char* methodName(Method method);

}  // namespace tuning
