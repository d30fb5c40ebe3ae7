#include "kelvaro_tuning/search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "kelvaro_tuning/stages.h"

namespace tuning {
namespace detail {
namespace {

// These two are not opposites: an interval that straddles an edge is neither inside nor apart, and
// that is what leaves a target undecided.
bool inside(const Measured& m, double low, double high) { return m.low >= low && m.high <= high; }
bool apart(const Measured& m, double low, double high) { return m.high < low || m.low > high; }

}  // namespace

// One that the search could not bring within its share of the tolerance is decided as soon as
// its interval lies wholly inside the tolerance or wholly outside it.
Verdict verdictOf(const Measured& m, const Target& t, double share) {
    // For value 10, tolerance 1 and share 0.5: [9.6, 10.4] is MET within the share, [10.6, 10.9]
    // is MET by the full tolerance, [11.2, 11.5] is UNREACHABLE, and [10.4, 10.8] stays UNDECIDED
    // because it crosses 10.5.
    const double near = share * t.tolerance;
    if (inside(m, t.value - near, t.value + near)) return Verdict::MET;
    if (apart(m, t.value - near, t.value + near)) {
        if (inside(m, t.value - t.tolerance, t.value + t.tolerance)) return Verdict::MET;
        if (apart(m, t.value - t.tolerance, t.value + t.tolerance)) return Verdict::UNREACHABLE;
    }
    return Verdict::UNDECIDED;
}

Measurements::Measurements(const std::vector<Parameter>& parameters, const std::vector<Target>& targets,
                           const Settings& settings, const Measure& measure, const EvaluationObserver& observe)
    : parameters_{parameters}, targets_{targets}, settings_{settings}, measure_{measure}, observe_{observe} {}

Point Measurements::snapped(const Point& point) const {
    Point out(point.size());
    for (std::size_t i = 0; i < point.size(); ++i) {
        const Parameter& p = parameters_[i];
        // Rounding to six digits can step over a bound, hence the second clamp: a high of
        // 0.12345678 rounds to 0.123457, which is above it. Points that snap to the same values
        // share one remembered measurement.
        out[i] = std::clamp(rounded(std::clamp(point[i], p.low, p.high)), p.low, p.high);
    }
    return out;
}

const std::vector<Measured>& Measurements::at(const Point& point, int samples) { return at(point, Samples{0, samples}); }

const std::vector<Measured>& Measurements::at(const Point& point, Samples samples) {
    const Point key = snapped(point);
    const std::pair<Point, std::pair<int, int>> asked{key, {samples.first, samples.count}};
    if (const auto found = known_.find(asked); found != known_.end()) return found->second;
    SampleValues& had = values_[key];
    long long cost = 0;
    for (int i = samples.first; i < samples.first + samples.count; ++i) cost += had.count(i) == 0 ? 1 : 0;
    if (spent_ + cost > settings_.maxSamples) throw BudgetReached{};
    std::vector<Measured> measured = measure_(key, samples);
    if (measured.size() != targets_.size()) throw std::logic_error("a measurement must give every target's measure");
    spent_ += cost;
    const auto count = static_cast<std::size_t>(samples.count);
    eachKnown_ = eachKnown_ && std::all_of(measured.begin(), measured.end(),
                                           [count](const Measured& m) { return m.each.size() == count; });
    if (eachKnown_) {
        for (int i = 0; i < samples.count; ++i) {
            std::vector<double> values;
            for (const auto& m : measured) values.push_back(m.each[static_cast<std::size_t>(i)]);
            had[samples.first + i] = std::move(values);
        }
    } else {
        for (int i = samples.first; i < samples.first + samples.count; ++i) had.try_emplace(i);
    }
    for (auto& m : measured) m.each = {};  // kept once, by the sample
    evaluations_.push_back({key, samples.first, samples.count, stage_, spent_, measured});
    if (observe_) observe_(evaluations_.back());
    return known_.emplace(asked, std::move(measured)).first->second;
}

const SampleValues& Measurements::valuesAt(const Point& point) const {
    static const SampleValues none;
    const auto found = values_.find(snapped(point));
    return found == values_.end() ? none : found->second;
}

// A miss by exactly one tolerance adds 1, so misses of 0.5 and 2 tolerances give 0.25 + 4 = 4.25.
double Measurements::distance(const std::vector<Measured>& measured) const {
    double sum = 0;
    for (std::size_t j = 0; j < targets_.size(); ++j) {
        const double d = (measured[j].value - targets_[j].value) / targets_[j].tolerance;
        sum += d * d;
    }
    return sum;
}

// How near its value a measure must come for a stage to stop, in the measure's own unit. The
// interval's half width enters so that a stage does not refine below its own noise. The root
// finder treats values this small as zero, and the optimiser turns them into its stop value.
std::vector<double> Measurements::closeness(const std::vector<Measured>& measured) const {
    std::vector<double> close;
    for (std::size_t j = 0; j < targets_.size(); ++j) {
        close.push_back(std::max(closeEnough * settings_.share * targets_[j].tolerance,
                                 closeToNoise * (measured[j].high - measured[j].low) / 2));
    }
    return close;
}

bool Measurements::met(const std::vector<Measured>& measured) const {
    for (std::size_t j = 0; j < targets_.size(); ++j) {
        if (verdictOf(measured[j], targets_[j], settings_.share) != Verdict::MET) return false;
    }
    return true;
}

}  // namespace detail

namespace {

using detail::apart;
using detail::Measurements;
using detail::verdictOf;

void requireSound(const std::vector<Parameter>& parameters, const std::vector<Target>& targets, const Settings& s) {
    if (parameters.empty()) throw std::invalid_argument("a search needs a parameter");
    if (targets.empty()) throw std::invalid_argument("a search needs a target");
    for (const auto& p : parameters) {
        if (!(p.low < p.high)) throw std::invalid_argument(p.name + ": the range is empty or inverted");
    }
    for (const auto& t : targets) {
        if (!(t.tolerance > 0)) throw std::invalid_argument(t.name + ": the tolerance must be above 0");
    }
    // A growth of at least 1.5 also keeps the lower limit of the clamp in nextSamples() from
    // exceeding its upper one.
    if (s.firstSamples < 2 || s.maxSamples < s.firstSamples || !(s.growth >= 1.5) || !(s.share > 0 && s.share <= 1)) {
        throw std::invalid_argument("search settings out of bounds");
    }
    if (s.method == Method::ROOT && (parameters.size() != 1 || targets.size() != 1)) {
        throw std::invalid_argument("the root finder takes one parameter and one target");
    }
}

Method chosen(Method method, std::size_t parameters, std::size_t targets) {
    if (method != Method::AUTO) return method;
    return parameters == 1 && targets == 1 ? Method::ROOT : Method::BOBYQA;
}

std::vector<Limit> limitsAt(const Point& point, const std::vector<Parameter>& parameters) {
    std::vector<Limit> limits;
    for (std::size_t i = 0; i < point.size(); ++i) {
        const Parameter& p = parameters[i];
        // The slack counts a point as at its limit when it lies within a millionth of the range
        // from it; the flag is false for the low end and true for the high one.
        const double slack = 1e-6 * (p.high - p.low);
        if (point[i] <= p.low + slack) limits.push_back({static_cast<int>(i), false});
        if (point[i] >= p.high - slack) limits.push_back({static_cast<int>(i), true});
    }
    return limits;
}

std::vector<TargetOutcome> outcomesAt(const Point& point, const std::vector<Measured>& measured,
                                      const Measurements& m) {
    // The limits depend on the point alone, so every target's outcome carries the same ones.
    std::vector<TargetOutcome> outcomes;
    for (std::size_t j = 0; j < measured.size(); ++j) {
        outcomes.push_back({verdictOf(measured[j], m.targets()[j], m.settings().share), measured[j],
                            limitsAt(point, m.parameters())});
    }
    return outcomes;
}

bool decided(const std::vector<TargetOutcome>& outcomes) {
    return std::none_of(outcomes.begin(), outcomes.end(),
                        [](const TargetOutcome& o) { return o.verdict == Verdict::UNDECIDED; });
}

// The samples the next stage needs for each undecided target's interval to fit where it
// must (an interval shrinks as one over the root of the samples), within the growth allowed.
int nextSamples(int samples, const std::vector<TargetOutcome>& outcomes, const Measurements& m) {
    const Settings& s = m.settings();
    double wanted = 0;
    for (std::size_t j = 0; j < outcomes.size(); ++j) {
        if (outcomes[j].verdict != Verdict::UNDECIDED) continue;
        const Target& t = m.targets()[j];
        const Measured& measured = outcomes[j].measured;
        // For value 10, tolerance 1 and share 0.5, a measure of 10.9 in [10.6, 11.2] on 100
        // samples is pinned: half is 0.3, room 0.1, the ratio 3, so 100 * 9 * 1.05 = 945 samples
        // are wanted before the clamp.
        const double half = (measured.high - measured.low) / 2;
        const bool pinned = apart(measured, t.value - s.share * t.tolerance, t.value + s.share * t.tolerance);
        // A pinned target's interval must clear the nearer edge of the tolerance; the others
        // are brought near their value by the next stage, so theirs must fit the share.
        const double room = pinned ? std::abs(t.tolerance - std::abs(measured.value - t.value))
                                   : s.share * t.tolerance / (1 + detail::closeToNoise);
        // A measure right on the tolerance's edge leaves no room; the floor avoids a division by
        // zero, and the clamp below cuts the huge wish down.
        const double ratio = half / std::max(room, 1e-9 * t.tolerance);
        wanted = std::max(wanted, samples * ratio * ratio * 1.05);
    }
    const double lowest = samples * 1.5;
    return static_cast<int>(std::ceil(std::clamp(wanted, lowest, samples * s.growth)));
}

// The closest to the targets of the measurements on at least as many samples as the last
// finished stage had (all of them on the most samples, when no stage finished).
const Evaluation& bestMeasured(const Measurements& m, int finishedSamples) {
    const auto& all = m.evaluations();
    int least = finishedSamples;
    if (least == 0) {
        for (const auto& e : all) least = std::max(least, e.samples);
    }
    // Needs at least one evaluation, which budgetResult() checks. A finished stage has measured
    // its best point on finishedSamples, so some evaluation then qualifies. On equal distance the
    // earlier one stays.
    const Evaluation* best = nullptr;
    for (const auto& e : all) {
        if (e.samples >= least && (best == nullptr || m.distance(e.measured) < m.distance(best->measured))) best = &e;
    }
    return *best;
}

// The result comes in with its method set; search() fills in the samples spent and the evaluations
// afterwards.
Result budgetResult(const Measurements& m, int finishedSamples, Result result) {
    result.budgetReached = true;
    if (m.evaluations().empty()) return result;
    const Evaluation& best = bestMeasured(m, finishedSamples);
    result.point = best.point;
    result.samples = best.samples;
    result.targets = outcomesAt(best.point, best.measured, m);
    // Only a finished stage's best point can show that nothing in the ranges reaches a target.
    for (auto& o : result.targets) {
        // MET may stand, since the interval measured at this very point is evidence enough for it.
        if (o.verdict == Verdict::UNREACHABLE) o.verdict = Verdict::UNDECIDED;
    }
    return result;
}

void pairedResult(const detail::PairedOutcome& paired, const Measurements& m, Result& result) {
    result.point = paired.point;
    result.samples = paired.samples;
    result.fitted = paired.fitted;
    result.budgetReached = paired.budgetReached;
    result.targets = outcomesAt(paired.point, paired.measured, m);
    for (auto& o : result.targets) {
        if (paired.budgetReached && o.verdict == Verdict::UNREACHABLE) o.verdict = Verdict::UNDECIDED;
    }
}

}  // namespace

// Keeps six significant digits by way of text: 1234567.8 becomes 1234570. Zero and values that are
// not finite pass unchanged.
double rounded(double value) {
    if (value == 0 || !std::isfinite(value)) return value;
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return std::strtod(text, nullptr);
}

const char* methodName(Method method) {
    switch (method) {
        case Method::AUTO: return "auto";
        case Method::ROOT: return "root finder (TOMS 748)";
        case Method::BOBYQA: return "BOBYQA";
        case Method::SBPLX: return "Sbplx";
        case Method::COBYLA: return "COBYLA";
    }
    return "?";
}

Result search(const std::vector<Parameter>& parameters, const std::vector<Target>& targets, const Settings& settings,
              const Measure& measure, const EvaluationObserver& observe) {
    requireSound(parameters, targets, settings);
    Measurements m(parameters, targets, settings, measure, observe);
    Result result;
    result.method = chosen(settings.method, parameters.size(), targets.size());
    Point best;
    for (const auto& p : parameters) best.push_back(p.start);
    best = m.snapped(best);
    int samples = settings.firstSamples;
    double step = 0.25;  // of each range, the optimiser's first step
    detail::RootState root;
    int finishedSamples = 0;
    try {
        for (int stage = 0;; stage = m.stage() + 1) {
            m.setStage(stage);
            best = result.method == Method::ROOT ? rootStage(m, root, best, samples)
                                                 : optimiserStage(m, result.method, best, step, samples);
            const auto outcomes = outcomesAt(best, m.at(best, samples), m);
            finishedSamples = samples;
            if (decided(outcomes)) {
                result.point = best;
                result.samples = samples;
                result.targets = outcomes;
                break;
            }
            if (stage == 0 && m.eachKnown() && (result.method != Method::ROOT || root.bracketed)) {
                if (const auto paired = detail::pairedStages(m, root, best)) {
                    pairedResult(*paired, m, result);
                    break;
                }
            }
            const int next = std::min<long long>(nextSamples(samples, outcomes, m), (settings.maxSamples - m.spent()) / 3);
            if (next < samples * 1.25) throw detail::BudgetReached{};
            step = std::max(1e-3, step * std::sqrt(static_cast<double>(samples) / next));
            samples = next;
        }
    } catch (const detail::BudgetReached&) {
        result = budgetResult(m, finishedSamples, result);
    }
    result.spent = m.spent();
    result.evaluations = m.evaluations();
    return result;
}

}  // namespace tuning
