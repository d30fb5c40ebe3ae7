/*
 * Turns fight records into measure values and gives a measure's estimate over the first fights of
 * one configuration. Values come either from a SideSamples, through estimateOf, or from
 * MeasureColumns, which add() fills one fight at a time in any order and first() reads back. Both
 * ways end in intervalOf, which picks the statistic by the measure's kind. A rate also needs its
 * exposure, so MeasureColumns keeps that as a column of its own.
 */
#include "arena/report/tune_measures.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

#include <magic_enum/magic_enum.hpp>

#include "kelvaro_stats/estimates.h"

namespace arena {
namespace {

template <typename Enum>
std::vector<Enum> every() {
    const auto values = magic_enum::enum_values<Enum>();
    return {values.begin(), values.end()};
}

// A fight that showed everything: the comparison names each measure of it.
FightRecord everything() {
    // A count of 1 is enough for a measure to show up; possibleMeasures keeps the names and drops
    // the values.
    FightRecord r;
    for (const auto action : every<game::ActionEvent>()) r.actions[action] = 1;
    for (const auto part : every<game::BodyPart>()) {
        for (const auto type : every<game::WoundType>()) r.wounds[{part, type}] = 1;
    }
    for (const auto part : every<game::BreakableBodyPart>()) r.innerDamage[part] = 1;
    for (const auto state : every<game::CombatantState>()) r.statesEntered[state] = 1;
    return r;
}

stats::Interval intervalOf(MeasureKind kind, const std::vector<double>& values, const std::vector<double>& exposure) {
    switch (kind) {
        case MeasureKind::SHARE: {
            // A share counts fights with a value other than 0, not their sum: values 0, 2, 1, 0
            // give 2 of 4.
            const auto yes = std::count_if(values.begin(), values.end(), [](double v) { return v != 0; });
            return stats::proportionInterval({yes, static_cast<long long>(values.size())});
        }
        case MeasureKind::MEAN: return stats::meanInterval(values);
        case MeasureKind::RATE:
            // all_of also holds for an empty exposure, so a rate over no fights gets the full
            // range too.
            if (std::all_of(exposure.begin(), exposure.end(), [](double e) { return e == 0; })) return {0, 0, 100};
            return stats::ratioInterval({values, exposure}, 100);
    }
    throw std::logic_error("unknown measure kind");
}

}  // namespace

std::vector<std::string> possibleMeasures() {
    SideSamples samples(1);
    samples.add(everything(), 0);
    return samples.measures();
}

MeasureRange rangeOf(const std::string& measure, double timeLimitSeconds) {
    const MeasureDefinition definition = definitionOf(measure);
    if (definition.kind == MeasureKind::SHARE) return {0, 1};
    if (definition.kind == MeasureKind::RATE) return {0, 100};
    if (measure == primaryMeasures().at("duration")) return {0, timeLimitSeconds};
    return {0, std::numeric_limits<double>::infinity()};
}

stats::Interval estimateOf(const SideSamples& samples, const std::string& measure, int fights) {
    const MeasureDefinition definition = definitionOf(measure);
    const auto exposure = definition.kind == MeasureKind::RATE ? samples.values(definition.exposure, fights)
                                                               : std::vector<double>{};
    return intervalOf(definition.kind, samples.values(measure, fights), exposure);
}

MeasureColumns::MeasureColumns(std::vector<std::string> measures) {
    for (const auto& name : measures) {
        names_.push_back(name);
        const MeasureDefinition definition = definitionOf(name);
        if (definition.kind == MeasureKind::RATE) names_.push_back(definition.exposure);
    }
    // Two rates can share an exposure, which is then listed twice. unique drops only neighbouring
    // duplicates, so the sort has to come first.
    std::sort(names_.begin(), names_.end());
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
    // Creates each column empty: add() fills just the columns that exist, and first() throws on a
    // name without one.
    for (const auto& name : names_) columns_[name];
}

void MeasureColumns::add(const FightRecord& record) {
    const auto place = static_cast<std::size_t>(record.index);
    // Fights may come back out of order. If fight 4 is the first, present_ grows to five entries
    // with only the last one true.
    if (present_.size() <= place) present_.resize(place + 1, false);
    present_[place] = true;
    SideSamples one(1);
    one.add(record, 0);
    for (auto& [name, column] : columns_) {
        // The gap before a late fight is filled with 0.0, which looks like a measured zero; only
        // has() tells them apart.
        if (column.size() <= place) column.resize(place + 1, 0.0);
        column[place] = one.values(name, 1)[0];
    }
}

bool MeasureColumns::has(int index) const {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    return index >= 0 && static_cast<std::size_t>(index) < present_.size() && present_[static_cast<std::size_t>(index)];
}

std::vector<double> MeasureColumns::first(const std::string& name, int fights) const {
    const auto& column = columns_.at(name);
    std::vector<double> values(column.begin(), column.begin() + std::min<std::ptrdiff_t>(fights, column.size()));
    // Fights past the end of the column read as 0, so the result has exactly the asked length: 3
    // stored values and fights 5 give two zeros at the end.
    values.resize(static_cast<std::size_t>(fights), 0.0);
    return values;
}

stats::Interval MeasureColumns::estimate(const std::string& measure, int fights) const {
    const MeasureDefinition definition = definitionOf(measure);
    return intervalOf(definition.kind, first(measure, fights),
                      definition.kind == MeasureKind::RATE ? first(definition.exposure, fights) : std::vector<double>{});
}

double MeasureColumns::value(const std::string& measure, int fights) const {
    const MeasureDefinition definition = definitionOf(measure);
    const auto sum = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    const auto values = first(measure, fights);
    switch (definition.kind) {
        case MeasureKind::SHARE:
            return static_cast<double>(std::count_if(values.begin(), values.end(), [](double v) { return v != 0; })) /
                   fights;
        case MeasureKind::MEAN: return sum(values) / fights;
        case MeasureKind::RATE: {
            const double exposure = sum(first(definition.exposure, fights));
            // 6 events over an exposure of 40 give 15. Without exposure the value is 0, as in
            // intervalOf.
            return exposure == 0 ? 0 : 100 * sum(values) / exposure;
        }
    }
    throw std::logic_error("unknown measure kind");
}

}  // namespace arena
