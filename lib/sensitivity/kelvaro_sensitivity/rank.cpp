#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <tuple>

#include "kelvaro_sensitivity/search.h"

namespace sensitivity {
namespace {

void requireValue(const Value& v) {
    if (!std::isfinite(v.value) || !std::isfinite(v.down) || !std::isfinite(v.up) || !std::isfinite(v.per)) {
        throw std::invalid_argument(v.name + ": the value, its steps and its scale must be finite numbers");
    }
    if (v.down < 0 || v.up < 0) throw std::invalid_argument(v.name + ": a step is negative");
    if (v.down + v.up == 0) throw std::invalid_argument(v.name + ": the step is zero, both down and up");
    if (v.per < 0) throw std::invalid_argument(v.name + ": the scale of its effects is negative");
    if (v.per == 0 && v.value == 0) {
        throw std::invalid_argument(v.name + ": the value is 0, so +10% of it moves nothing: give the scale of its effects");
    }
}

void requireSound(const std::vector<Value>& values, const std::vector<Measure>& measures, const Settings& s) {
    if (values.empty()) throw std::invalid_argument("no values to rank");
    if (measures.empty()) throw std::invalid_argument("no measures to rank the values by");
    std::set<std::string> names;
    for (const Value& v : values) {
        requireValue(v);
        if (!names.insert(v.name).second) throw std::invalid_argument(v.name + ": the value is given twice");
    }
    names.clear();
    for (const Measure& m : measures) {
        if (!(m.threshold > 0) || !std::isfinite(m.threshold)) {
            throw std::invalid_argument(m.name + ": the threshold of no effect must be above 0");
        }
        if (!names.insert(m.name).second) throw std::invalid_argument(m.name + ": the measure is given twice");
    }
    if (s.firstSamples < 2 || !(s.growth >= 1.5) || !(s.placedWidth > 0 && s.placedWidth < 2) || s.patterns < 1 ||
        s.minInformative < 0 || !(s.confidence > 0 && s.confidence < 1) ||
        !(s.tiedWidth > 0 && s.tiedWidth < s.placedWidth)) {
        throw std::invalid_argument("sensitivity settings out of bounds");
    }
}

// Placed first, then undecided, then no effect; the larger effect (or bound) first.
std::tuple<int, double> order(const Effect& e) {
    switch (e.verdict) {
        case Verdict::PLACED: return {0, -std::abs(e.estimate)};
        case Verdict::UNDECIDED: return {1, -std::abs(e.estimate)};
        case Verdict::NO_EFFECT: return {2, -e.bound};
    }
    return {3, 0};
}

}  // namespace

Result rank(const std::vector<Value>& values, const std::vector<Measure>& measures, const Settings& settings,
            const Evaluate& evaluate, const StageObserver& observe) {
    requireSound(values, measures, settings);
    return detail::Search(values, measures, settings, evaluate, observe).run();
}

Result oneAtATime(const std::vector<Value>& values, const std::vector<Measure>& measures, int samples,
                  const Settings& settings, const Evaluate& evaluate) {
    requireSound(values, measures, settings);
    if (samples < 2) throw std::invalid_argument("one value at a time needs at least two samples a point");
    return detail::Search(values, measures, settings, evaluate, {}).once(samples);
}

std::vector<int> ranking(const Result& result, int measure) {
    std::vector<int> ranked(result.effects.size());
    for (std::size_t v = 0; v < ranked.size(); ++v) ranked[v] = static_cast<int>(v);
    const auto m = static_cast<std::size_t>(measure);
    std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) {
        return order(result.effects[static_cast<std::size_t>(a)][m]) < order(result.effects[static_cast<std::size_t>(b)][m]);
    });
    return ranked;
}

const char* verdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::PLACED: return "placed";
        case Verdict::NO_EFFECT: return "no effect found";
        case Verdict::UNDECIDED: return "undecided";
    }
    return "?";
}

}  // namespace sensitivity
