/*
 * Turns fight records into named columns of per-fight values and tests two sides' columns against
 * each other. SideSamples::add spreads a record over the columns; compare joins both sides' names,
 * takes a difference for those it keeps, lets decide set levels and verdicts, and sorts at the
 * end. A measure's name drives the work: definitionOf reads the kind of statistic from it and
 * familyOf the group it is corrected in. Paired comparisons need the same seed at the same place
 * on both sides.
 */
#include "arena/report/comparison.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <magic_enum/magic_enum.hpp>

#include "arena/fight/fight.h"
#include "kelvaro_stats/multiple.h"
#include "kelvaro_stats/power.h"

namespace arena {
namespace {

// These texts are keys as well as labels. definitionOf and familyOf match on them, so changing a
// prefix, or the ending "(share)", can change how a measure is tested and not just how it reads.
constexpr const char* attacksMeasure = "attacks per fight";
constexpr const char* turnsMeasure = "turns per fight";
constexpr const char* durationMeasure = "fight duration (s)";
constexpr const char* actionPrefix = "share of turns (%): ";
constexpr const char* statePrefix = "states entered per fight: ";
constexpr const char* sideAWins = "side A wins (share)";
constexpr const char* sideBWins = "side B wins (share)";
constexpr const char* slipsMeasure = "slips on blood per 100 attacks";
constexpr double infinite = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

constexpr const char* outcomesFamily = "outcomes and totals";
constexpr const char* partsFamily = "parts of the totals";
constexpr const char* actionsFamily = "actions";
constexpr const char* statesFamily = "states entered";
// The order families are shown in.
const std::vector<std::string>& familyOrder() {
    // A family's position here is both its sort rank and its number in Holm's correction. Every
    // family that familyOf can return has to be listed, because decide builds its entries from
    // this list and then looks them up without a null check.
    static const std::vector<std::string> order{sequentialFamily, outcomesFamily, partsFamily, actionsFamily,
                                                statesFamily};
    return order;
}

std::string endedBy(EndCause cause) { return "ended by " + causeName(cause) + " (share)"; }

// The rates counted over attacks, by the record's field.
struct AttackRate {
    const char* name;
    int FightRecord::*count;
};
// These names are matched as text elsewhere: isAttackRate compares against them, primaryMeasures
// repeats two of them and slipsMeasure a third, so a rename has to be made in all those places.
constexpr AttackRate attackRates[] = {
    {"counters that turned the blow aside per 100 attacks", &FightRecord::counters},
    {"counters fumbled per 100 attacks", &FightRecord::counterFumbles},
    {"attacker fumbles per 100 attacks", &FightRecord::attackerFumbles},
    {"slips on blood per 100 attacks", &FightRecord::slips},
};

template <typename Enum>
std::string nameOf(Enum value) {
    return std::string(magic_enum::enum_name(value));
}

// Every measure a record shows, with its value in that fight.
std::vector<std::pair<std::string, double>> measuresOf(const FightRecord& r) {
    // Shares are stored as 0 or 1, and rates as bare counts: 3 counters in a fight are stored as
    // 3, whatever the number of attacks. The division by the exposure waits until differenceOf,
    // which has the columns of all the fights.
    std::vector<std::pair<std::string, double>> out{
        {sideAWins, r.outcome == Outcome::SIDE_A_WINS ? 1 : 0},
        {sideBWins, r.outcome == Outcome::SIDE_B_WINS ? 1 : 0},
        {"draws (share)", r.outcome == Outcome::DRAW ? 1 : 0},
        {endedBy(EndCause::BLOOD_LOSS), r.cause == EndCause::BLOOD_LOSS ? 1 : 0},
        {endedBy(EndCause::TIME_LIMIT), r.cause == EndCause::TIME_LIMIT ? 1 : 0},
        {durationMeasure, r.frames * frameSeconds},
        {turnsMeasure, r.turns},
        {attacksMeasure, r.attacks},
        {"wounds per fight", totalWounds(r)},
        {"inner damage per fight", totalInnerDamage(r)},
    };
    for (const auto& rate : attackRates) out.emplace_back(rate.name, r.*rate.count);
    // From here on the names depend on what the record's maps hold, so two fights can show
    // different sets of measures. SideSamples::values reads the ones a fight did not show as zero.
    for (const auto& [action, count] : r.actions) out.emplace_back(actionPrefix + nameOf(action), count);
    for (const auto& [key, count] : r.wounds) {
        out.emplace_back(fmt::format("wounds per fight: {} {}", nameOf(key.first), nameOf(key.second)), count);
    }
    for (const auto& [part, count] : r.innerDamage) out.emplace_back("inner damage per fight: " + nameOf(part), count);
    for (const auto& [state, count] : r.statesEntered) out.emplace_back(statePrefix + nameOf(state), count);
    return out;
}

bool isAttackRate(const std::string& measure) {
    return std::any_of(std::begin(attackRates), std::end(attackRates),
                       [&](const AttackRate& rate) { return measure == rate.name; });
}

std::vector<bool> asFlags(const std::vector<double>& values) {
    std::vector<bool> flags;
    flags.reserve(values.size());
    for (const double v : values) flags.push_back(v != 0);
    return flags;
}

stats::Count countOf(const std::vector<double>& values) {
    return {std::count_if(values.begin(), values.end(), [](double v) { return v != 0; }),
            static_cast<long long>(values.size())};
}

// Reads the same places from both sides, so paired tests can match them one to one. The unpaired
// share test needs just the two counts of yes, while the paired one needs each fight's flag to see
// which pairs disagree.
stats::Difference differenceOf(const SideSamples& baseline, const SideSamples& candidate, const std::string& measure,
                               int fights, bool paired) {
    const auto a = baseline.values(measure, fights);
    const auto b = candidate.values(measure, fights);
    const MeasureDefinition definition = definitionOf(measure);
    switch (definition.kind) {
        case MeasureKind::SHARE:
            return paired ? stats::pairedProportionDifference(stats::countPairs(asFlags(a), asFlags(b)))
                          : stats::proportionDifference(countOf(a), countOf(b));
        case MeasureKind::MEAN:
            return paired ? stats::pairedMeanDifference(a, b) : stats::meanDifference(a, b);
        // A rate needs its exposure column from the same fights. Events and exposure are summed
        // before dividing: 2 counters in 10 attacks and 4 in 30 make 6 in 40, or 15 per 100, not
        // the mean of 20 and 13.3.
        case MeasureKind::RATE: {
            const auto ea = baseline.values(definition.exposure, fights);
            const auto eb = candidate.values(definition.exposure, fights);
            return paired ? stats::pairedRatioDifference({a, ea}, {b, eb}, 100) : stats::ratioDifference({a, ea}, {b, eb}, 100);
        }
    }
    throw std::logic_error("unknown measure kind");
}

double relativeOf(const stats::Difference& d) {
    // Testing for no change first keeps 0 / 0 from giving NaN, which would upset the sort. A
    // change of 3.8 from a baseline of 76 gives 0.05; dividing by the absolute value keeps the
    // sign of the change.
    if (d.estimate == 0) return 0;
    if (d.baseline == 0) return d.estimate > 0 ? infinite : -infinite;
    return d.estimate / std::abs(d.baseline);
}

// A measure that others give, left out so that one change is not counted twice: side B's
// wins (1 - side A's - the draws), or side A's when side B's are the primary measure, and the
// fights ended by blood loss (1 - those ended by the time limit).
bool repeatsAnother(const std::string& measure, const std::string& primary) {
    if (measure == endedBy(EndCause::BLOOD_LOSS)) return true;
    // With side B's wins as primary, side A's are dropped; with any other primary, or none, side
    // B's are. Exactly one of the two is left out.
    return measure == (primary == sideBWins ? sideAWins : sideBWins);
}

std::size_t familyRank(const std::string& family) {
    const auto& order = familyOrder();
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), family) - order.begin());
}

// Changed measures first (the primary of a sequential test first of them), the largest relative
// change first; then the rest by family and adjusted p.
bool shownBefore(const MeasureComparison& a, const MeasureComparison& b) {
    // Each key decides only where the two differ, which gives std::sort the strict order it needs.
    // The NaN that decide puts in a sequential primary's adjustedP is never weighed against
    // another measure's, since the line on `sequential` has already parted them.
    if (a.changed != b.changed) return a.changed;
    if (a.sequential.has_value() != b.sequential.has_value()) return a.sequential.has_value();
    if (a.changed && std::abs(a.relative) != std::abs(b.relative)) return std::abs(a.relative) > std::abs(b.relative);
    if (a.family != b.family) return familyRank(a.family) < familyRank(b.family);
    if (a.adjustedP != b.adjustedP) return a.adjustedP < b.adjustedP;
    return a.name < b.name;
}

// The levels of the families, and each measure's verdict and what it could have detected.
void decide(Comparison& c, const ComparisonDesign& design) {
    // Only families with members get an entry, so an empty one takes no part of the level.
    for (const auto& name : familyOrder()) {
        const auto members = std::count_if(c.measures.begin(), c.measures.end(),
                                           [&](const MeasureComparison& m) { return m.family == name; });
        if (members > 0) c.families.push_back({name, static_cast<int>(members), 0, 0});
    }
    // The sequential family is not counted, as its test has its own alpha and the others divide
    // theirs without it.
    const int shared = static_cast<int>(std::count_if(c.families.begin(), c.families.end(),
                                                      [](const MeasureFamily& f) { return f.name != sequentialFamily; }));
    std::vector<double> p;
    std::vector<int> family;
    for (const auto& m : c.measures) {
        p.push_back(m.difference.pValue);
        family.push_back(static_cast<int>(familyRank(m.family)));
    }
    // The result is matched to c.measures by index, so the measures must keep their order until
    // the loop below is done. A sequential primary is alone under its own family number, so its
    // p-value does not affect the correction of the others.
    const auto adjusted = stats::holmWithinFamilies(p, family);
    for (MeasureFamily& f : c.families) {
        // The optional is read only when the sequential family has an entry, and compare gives a
        // measure that family only when the design has a sequential test.
        f.level = f.name == sequentialFamily ? design.sequential->design.alpha : stats::sharedLevel(design.alpha, shared);
    }
    for (std::size_t i = 0; i < c.measures.size(); ++i) {
        MeasureComparison& m = c.measures[i];
        const MeasureFamily& f = *c.family(m.family);
        if (m.family == sequentialFamily) {
            const SequentialOutcome& s = *design.sequential;
            m.sequential = s.verdict;
            m.changed = s.verdict == stats::Verdict::CHANGED;
            // A p-value and a detectable change worked out for a fixed number of fights do not
            // hold for a test that looks repeatedly, so both are NaN. The interval is replaced for
            // the same reason, and is NaN if no look counted.
            m.adjustedP = notANumber;
            m.detectable = notANumber;
            m.difference.low = s.counted ? s.interval.low : notANumber;
            m.difference.high = s.counted ? s.interval.high : notANumber;
        } else {
            m.adjustedP = adjusted[i];
            m.changed = adjusted[i] <= f.level;
            // As the sequential test does, the spread's freedom is no more than the informative fights less one.
            const double se = m.difference.standardError;
            // With 198 degrees of freedom but 12 informative fights, this gives 11. With a single
            // informative fight it gives 0, and the detectable change becomes NaN.
            const double freedom = std::min(m.difference.degreesOfFreedom, static_cast<double>(m.difference.informative - 1));
            // Dividing the level by the family's size gives Holm's strictest step, the one a
            // measure faces when it is the only one to change: a level of 0.01 over 5 measures is
            // 0.002.
            m.detectable = se > 0 && freedom >= 1 ? stats::minimumDetectable(se, f.level / f.measures, 0.8, freedom)
                                                  : notANumber;
        }
    }
    for (MeasureFamily& f : c.families) {
        f.changed = static_cast<int>(std::count_if(c.measures.begin(), c.measures.end(), [&](const MeasureComparison& m) {
            return m.family == f.name && m.changed;
        }));
    }
}

}  // namespace

// A column is made when its measure first appears, and the fights before it read as zero. With
// capacity 100, place 120 grows the columns this record touches to 121 and leaves the others
// shorter. Add each place once: a second record there overwrites only the measures it shows
// itself.
void SideSamples::add(const FightRecord& record, int place) {
    const auto size = static_cast<std::size_t>(std::max(capacity_, place + 1));
    for (const auto& [name, value] : measuresOf(record)) {
        auto& column = values_[name];
        if (column.size() < size) column.resize(size, 0.0F);
        column[static_cast<std::size_t>(place)] = static_cast<float>(value);
    }
}

// An unknown measure gives all zeros and a short column is padded with them, so both sides return
// vectors of equal length even if one never showed the measure. `fights` must not be negative.
std::vector<double> SideSamples::values(const std::string& measure, int fights) const {
    std::vector<double> out(static_cast<std::size_t>(fights), 0.0);
    const auto found = values_.find(measure);
    if (found == values_.end()) return out;
    const auto& column = found->second;
    for (std::size_t i = 0; i < out.size() && i < column.size(); ++i) out[i] = column[i];
    return out;
}

std::vector<std::string> SideSamples::measures() const {
    std::vector<std::string> names;
    for (const auto& [name, column] : values_) names.push_back(name);
    return names;
}

MeasureDefinition definitionOf(const std::string& measure) {
    // The ending is tested first, so every name that ends in "(share)" is a yes or no per fight.
    // The actions' prefix also starts with "share", but those names end in the action and become
    // rates over turns.
    if (measure.ends_with("(share)")) return {MeasureKind::SHARE, {}};
    if (isAttackRate(measure)) return {MeasureKind::RATE, attacksMeasure};
    if (measure.starts_with(actionPrefix)) return {MeasureKind::RATE, turnsMeasure};
    return {MeasureKind::MEAN, {}};
}

int Comparison::changedCount() const {
    return static_cast<int>(std::count_if(measures.begin(), measures.end(), [](const auto& m) { return m.changed; }));
}

// The pointer leads into `measures`, so it holds only until that vector is changed or destroyed.
const MeasureComparison* Comparison::find(const std::string& name) const {
    const auto found = std::find_if(measures.begin(), measures.end(), [&](const auto& m) { return m.name == name; });
    return found == measures.end() ? nullptr : &*found;
}

const MeasureFamily* Comparison::family(const std::string& name) const {
    const auto found = std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.name == name; });
    return found == families.end() ? nullptr : &*found;
}

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be private to this source file.
const char* const sequentialFamily = "primary (sequential test)";

std::string familyOf(const std::string& measure) {
    if (measure.starts_with(actionPrefix)) return actionsFamily;
    if (measure.starts_with(statePrefix)) return statesFamily;
    // The colon and space matter: "wounds per fight: " takes the breakdowns, while the total
    // "wounds per fight" falls through to the outcomes.
    if (measure.starts_with("wounds per fight: ") || measure.starts_with("inner damage per fight: ") ||
        measure == slipsMeasure || measure == endedBy(EndCause::TIME_LIMIT)) {
        return partsFamily;
    }
    return outcomesFamily;
}

std::optional<stats::Difference> compareMeasure(const SideSamples& baseline, const SideSamples& candidate,
                                                const std::string& measure, int fights, bool paired) {
    // Only invalid_argument means there is nothing to compare. The plain logic_error for an
    // unknown kind is its base class, so it is not caught here and reaches the caller.
    try {
        return differenceOf(baseline, candidate, measure, fights, paired);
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
    const std::string decided = design.sequential ? design.sequential->measure : "";
    comparison.primary = design.primary.empty() ? decided : design.primary;
    std::vector<std::string> names = baseline.measures();
    const std::vector<std::string> candidateNames = candidate.measures();
    names.insert(names.end(), candidateNames.begin(), candidateNames.end());
    // The decided measure is added by name, so it is considered even if neither side has a column
    // for it. std::unique drops only neighbours that are equal, which is why the sort comes first.
    if (!decided.empty()) names.push_back(decided);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const auto& name : names) {
        // The measure under the sequential test is exempt, even where it repeats another.
        if (name != decided && repeatsAnother(name, comparison.primary)) continue;
        const auto d = compareMeasure(baseline, candidate, name, fights, paired);
        // Counts are never negative, so a measure at 0 on both sides never happened in these fights.
        if (d && (d->baseline != 0 || d->candidate != 0 || name == decided)) {
            // The adjusted p, the changed flag and the detectable change are placeholders that
            // decide fills in.
            MeasureComparison m{name, *d, relativeOf(*d), 1, false, familyOf(name), 0, {}};
            if (name == decided) m.family = sequentialFamily;
            comparison.measures.push_back(std::move(m));
        }
    }
    // The verdicts must be set before sorting, because shownBefore reads them.
    decide(comparison, design);
    std::sort(comparison.measures.begin(), comparison.measures.end(), shownBefore);
    return comparison;
}

// The values must match the names measuresOf produces letter for letter, as they are used to look
// up columns.
const std::map<std::string, std::string>& primaryMeasures() {
    static const std::map<std::string, std::string> names{
        {"duration", durationMeasure},
        {"wins-a", sideAWins},
        {"wins-b", sideBWins},
        {"draws", "draws (share)"},
        {"turns", turnsMeasure},
        {"attacks", attacksMeasure},
        {"wounds", "wounds per fight"},
        {"inner-damage", "inner damage per fight"},
        {"counters", "counters that turned the blow aside per 100 attacks"},
        {"fumbles", "attacker fumbles per 100 attacks"},
    };
    return names;
}

std::string effectUnit(const std::string& measure) {
    // The duration is a mean like the counts per fight, so it has to be caught before the switch
    // would give it "/fight".
    if (measure == durationMeasure) return "s";
    switch (definitionOf(measure).kind) {
        case MeasureKind::SHARE: return "";
        case MeasureKind::MEAN: return "/fight";
        case MeasureKind::RATE: return "/100";
    }
    return "";
}

}  // namespace arena
