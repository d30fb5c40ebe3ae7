#include "arena/report/comparison.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include <magic_enum/magic_enum.hpp>

#include "kelvaro_stats/multiple.h"
#include "kelvaro_stats/power.h"

namespace arena {
namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The order families are shown in.
const std::vector<std::string>& familyOrder() {
    static const std::vector<std::string> order = [] {
        std::vector<std::string> names{sequentialFamily};
        for (const Family family : magic_enum::enum_values<Family>()) names.push_back(familyName(family));
        return names;
    }();
    return order;
}

double relativeOf(const stats::Difference& d) {
    // Testing for no change first keeps 0 / 0 from giving NaN, which would upset the sort. A
    // change of 3.8 from a baseline of 76 gives 0.05; dividing by the absolute value keeps the
    // sign of the change.
    if (d.estimate == 0) return 0;
    if (d.baseline == 0) return d.estimate > 0 ? infinite : -infinite;
    return d.estimate / std::abs(d.baseline);
}

std::size_t familyRank(const std::string& family) {
    const auto& order = familyOrder();
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), family) - order.begin());
}

// Changed measures first (the primary of a sequential test first of them), the largest relative
// change first; then the rest by family and adjusted p.
bool shownBefore(const MeasureComparison& a, const MeasureComparison& b) {
    if (a.changed != b.changed) return a.changed;
    if (a.sequential.has_value() != b.sequential.has_value()) return a.sequential.has_value();
    if (a.changed && std::abs(a.relative) != std::abs(b.relative)) return std::abs(a.relative) > std::abs(b.relative);
    if (a.family != b.family) return familyRank(a.family) < familyRank(b.family);
    if (a.adjustedP != b.adjustedP) return a.adjustedP < b.adjustedP;
    return a.measure->label < b.measure->label;
}

// The step a measure of whole counts per fight moves by, in its unit: 1 for a count or a yes or
// no, 100 over the sides' mean exposure for a rate per 100; 0 for any other measure.
double countStep(const SideSamples& baseline, const SideSamples& candidate, const Measure& measure, int fights) {
    if (measure.kind == MeasureKind::SHARE || measure.kind == MeasureKind::PER_FIGHT) return 1;
    if (measure.kind != MeasureKind::PER_100) return 0;
    double exposed = 0;
    for (const auto* side : {&baseline, &candidate}) {
        for (const double e : side->exposure(measure, fights)) exposed += e;
    }
    return exposed > 0 ? 100 * 2 * fights / exposed : 0;
}

// The levels of the families, and each measure's verdict and what it could have detected
// (`steps`: each measure's countStep).
void decide(Comparison& c, const ComparisonDesign& design, const std::vector<double>& steps) {
    for (const auto& name : familyOrder()) {
        const auto members = std::count_if(c.measures.begin(), c.measures.end(),
                                           [&](const MeasureComparison& m) { return m.family == name; });
        if (members > 0) c.families.push_back({name, static_cast<int>(members), 0, 0});
    }
    const int shared = static_cast<int>(std::count_if(c.families.begin(), c.families.end(),
                                                      [](const MeasureFamily& f) { return f.name != sequentialFamily; }));
    std::vector<double> p;
    std::vector<int> family;
    for (const auto& m : c.measures) {
        p.push_back(m.difference.pValue);
        family.push_back(static_cast<int>(familyRank(m.family)));
    }
    const auto adjusted = stats::holmWithinFamilies(p, family);
    for (MeasureFamily& f : c.families) {
        f.level = f.name == sequentialFamily ? design.sequential->design.alpha : stats::sharedLevel(design.alpha, shared);
    }
    for (std::size_t i = 0; i < c.measures.size(); ++i) {
        MeasureComparison& m = c.measures[i];
        const MeasureFamily& f = *c.family(m.family);
        if (m.family == sequentialFamily) {
            const SequentialOutcome& s = *design.sequential;
            m.sequential = s.verdict;
            m.changed = s.verdict == stats::Verdict::CHANGED;
            m.adjustedP = notANumber;
            m.detectable = notANumber;
            m.difference.low = s.counted ? s.interval.low : notANumber;
            m.difference.high = s.counted ? s.interval.high : notANumber;
        } else {
            m.adjustedP = adjusted[i];
            m.changed = adjusted[i] <= f.level;
            // As the sequential test does, the spread's freedom is no more than the informative fights less one.
            const double se = m.difference.standardError;
            const double freedom = std::min(m.difference.degreesOfFreedom, static_cast<double>(m.difference.informative - 1));
            const double level = f.level / f.measures;
            m.detectable = se > 0 && freedom >= 1 ? stats::minimumDetectable(se, level, 0.8, freedom) : notANumber;
            if (steps[i] > 0) {
                m.detectable = stats::minimumDetectableCount(m.detectable, se, level, 0.8, m.difference.degreesOfFreedom,
                                                             c.fights, steps[i]);
            }
        }
    }
    for (MeasureFamily& f : c.families) {
        f.changed = static_cast<int>(std::count_if(c.measures.begin(), c.measures.end(), [&](const MeasureComparison& m) {
            return m.family == f.name && m.changed;
        }));
    }
}

std::vector<const Measure*> everyMeasure() {
    std::vector<const Measure*> all;
    for (const Measure& m : measures()) all.push_back(&m);
    return all;
}

}  // namespace

SideSamples::SideSamples(int capacity) : SideSamples(capacity, everyMeasure()) {}

SideSamples::SideSamples(int capacity, std::vector<const Measure*> kept)
    : capacity_{capacity}, kept_{std::move(kept)}, columns_(measures().size()) {}

void SideSamples::add(const FightRecord& record, int place) {
    const auto size = static_cast<std::size_t>(std::max(capacity_, place + 1));
    for (const Measure* m : kept_) {
        const auto value = static_cast<float>(m->value(record));
        auto& column = columns_[m->id];
        if (value == 0 && column.empty()) continue;
        if (column.size() < size) column.resize(size, 0.0F);
        column[static_cast<std::size_t>(place)] = value;
    }
}

std::vector<double> SideSamples::values(const Measure& measure, int fights) const {
    std::vector<double> out(static_cast<std::size_t>(fights), 0.0);
    const auto& column = columns_[measure.id];
    for (std::size_t i = 0; i < out.size() && i < column.size(); ++i) out[i] = column[i];
    return out;
}

std::vector<double> SideSamples::exposure(const Measure& measure, int fights) const {
    if (!hasExposure(measure)) return {};
    return values(exposureOf(measure), fights);
}

bool SideSamples::shows(const Measure& measure) const { return !columns_[measure.id].empty(); }

int Comparison::changedCount() const {
    return static_cast<int>(std::count_if(measures.begin(), measures.end(), [](const auto& m) { return m.changed; }));
}

const MeasureComparison* Comparison::find(const Measure& measure) const {
    const auto found = std::find_if(measures.begin(), measures.end(), [&](const auto& m) { return m.measure == &measure; });
    return found == measures.end() ? nullptr : &*found;
}

const MeasureFamily* Comparison::family(const std::string& name) const {
    const auto found = std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.name == name; });
    return found == families.end() ? nullptr : &*found;
}

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be private to this source file.
const char* const sequentialFamily = "primary (sequential test)";

std::optional<stats::Difference> compareMeasure(const SideSamples& baseline, const SideSamples& candidate,
                                                const Measure& measure, int fights, bool paired) {
    try {
        return differenceOver(measure, baseline.values(measure, fights), baseline.exposure(measure, fights),
                              candidate.values(measure, fights), candidate.exposure(measure, fights), paired);
    } catch (const std::invalid_argument&) {
        return std::nullopt;  // a rate over an exposure neither side had
    }
}

Comparison compare(const SideSamples& baseline, const SideSamples& candidate, int fights, bool paired,
                   const ComparisonDesign& design) {
    Comparison comparison;
    comparison.fights = fights;
    comparison.paired = paired;
    comparison.alpha = design.alpha;
    comparison.sequential = design.sequential;
    const Measure* decided = design.sequential ? design.sequential->measure : nullptr;
    comparison.primary = design.primary != nullptr ? design.primary : decided;
    std::vector<const Measure*> shown;
    for (const Measure& m : measures()) {
        if (baseline.shows(m) || candidate.shows(m) || &m == decided) shown.push_back(&m);
    }
    std::sort(shown.begin(), shown.end(), [](const Measure* a, const Measure* b) { return a->label < b->label; });
    for (const Measure* m : shown) {
        if (m != decided && leftOut(*m, comparison.primary)) continue;
        const auto d = compareMeasure(baseline, candidate, *m, fights, paired);
        // Counts are never negative, so a measure at 0 on both sides never happened in these fights.
        if (d && (d->baseline != 0 || d->candidate != 0 || m == decided)) {
            comparison.measures.push_back({m, *d, relativeOf(*d), 1, false,
                                           m == decided ? sequentialFamily : familyName(m->family), 0, {}});
        }
    }
    std::vector<double> steps;
    for (const auto& m : comparison.measures) steps.push_back(countStep(baseline, candidate, *m.measure, fights));
    decide(comparison, design, steps);
    std::sort(comparison.measures.begin(), comparison.measures.end(), shownBefore);
    return comparison;
}

}  // namespace arena
