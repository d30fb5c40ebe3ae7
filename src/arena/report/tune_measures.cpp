#include "arena/report/tune_measures.h"

namespace arena {
namespace {

// The measures and the exposures their rates are counted over.
std::vector<const Measure*> withExposures(const std::vector<const Measure*>& measures) {
    std::vector<const Measure*> kept = measures;
    for (const Measure* m : measures) {
        if (hasExposure(*m)) kept.push_back(&exposureOf(*m));
    }
    return kept;
}

}  // namespace

MeasureRange rangeOf(const Measure& measure, double timeLimitSeconds) {
    const UnitRow& unit = unitOf(measure);
    return {0, unit.upToTimeLimit ? timeLimitSeconds : unit.high};
}

stats::Interval estimateOf(const SideSamples& samples, const Measure& measure, int fights) {
    return intervalOver(measure, samples.values(measure, fights), samples.exposure(measure, fights));
}

MeasureColumns::MeasureColumns(const std::vector<const Measure*>& measures) : samples_{0, withExposures(measures)} {}

void MeasureColumns::add(const FightRecord& record) {
    const auto place = static_cast<std::size_t>(record.index);
    if (present_.size() <= place) present_.resize(place + 1, false);
    present_[place] = true;
    samples_.add(record, record.index);
}

bool MeasureColumns::has(int index) const {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    return index >= 0 && static_cast<std::size_t>(index) < present_.size() && present_[static_cast<std::size_t>(index)];
}

stats::Interval MeasureColumns::estimate(const Measure& measure, int fights) const {
    return estimateOf(samples_, measure, fights);
}

namespace {

std::vector<double> slice(const std::vector<double>& values, FightRange fights) {
    if (values.empty()) return {};
    return {values.begin() + fights.begin, values.begin() + fights.end};
}

}  // namespace

stats::Interval MeasureColumns::estimate(const Measure& measure, FightRange fights) const {
    return intervalOver(measure, slice(samples_.values(measure, fights.end), fights),
                        slice(samples_.exposure(measure, fights.end), fights));
}

std::vector<double> MeasureColumns::each(const Measure& measure, FightRange fights) const {
    if (measure.kind == MeasureKind::PER_100) return {};
    std::vector<double> values = slice(samples_.values(measure, fights.end), fights);
    if (measure.kind == MeasureKind::SHARE) {
        for (double& v : values) v = v != 0 ? 1 : 0;
    }
    return values;
}

double MeasureColumns::value(const Measure& measure, int fights) const {
    return valueOver(measure, samples_.values(measure, fights), samples_.exposure(measure, fights));
}

}  // namespace arena
