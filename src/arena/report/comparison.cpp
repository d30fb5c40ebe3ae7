#include "arena/report/comparison.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <magic_enum/magic_enum.hpp>

#include "arena/fight/fight.h"
#include "kelvaro_stats/multiple.h"

namespace arena {
namespace {

constexpr const char* attacksMeasure = "attacks per fight";
constexpr const char* turnsMeasure = "turns per fight";
constexpr const char* durationMeasure = "fight duration (s)";
constexpr const char* actionPrefix = "share of turns (%): ";
constexpr double infinite = std::numeric_limits<double>::infinity();

// The rates counted over attacks, by the record's field.
struct AttackRate {
    const char* name;
    int FightRecord::*count;
};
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
    std::vector<std::pair<std::string, double>> out{
        {"side A wins (share)", r.outcome == Outcome::SIDE_A_WINS ? 1 : 0},
        {"side B wins (share)", r.outcome == Outcome::SIDE_B_WINS ? 1 : 0},
        {"draws (share)", r.outcome == Outcome::DRAW ? 1 : 0},
        {"ended by " + causeName(EndCause::BLOOD_LOSS) + " (share)", r.cause == EndCause::BLOOD_LOSS ? 1 : 0},
        {"ended by " + causeName(EndCause::TIME_LIMIT) + " (share)", r.cause == EndCause::TIME_LIMIT ? 1 : 0},
        {durationMeasure, r.frames * frameSeconds},
        {turnsMeasure, r.turns},
        {attacksMeasure, r.attacks},
        {"wounds per fight", totalWounds(r)},
        {"inner damage per fight", totalInnerDamage(r)},
    };
    for (const auto& rate : attackRates) out.emplace_back(rate.name, r.*rate.count);
    for (const auto& [action, count] : r.actions) out.emplace_back(actionPrefix + nameOf(action), count);
    for (const auto& [key, count] : r.wounds) {
        out.emplace_back(fmt::format("wounds per fight: {} {}", nameOf(key.first), nameOf(key.second)), count);
    }
    for (const auto& [part, count] : r.innerDamage) out.emplace_back("inner damage per fight: " + nameOf(part), count);
    for (const auto& [state, count] : r.statesEntered) out.emplace_back("states entered per fight: " + nameOf(state), count);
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
        case MeasureKind::RATE: {
            const auto ea = baseline.values(definition.exposure, fights);
            const auto eb = candidate.values(definition.exposure, fights);
            return paired ? stats::pairedRatioDifference({a, ea}, {b, eb}, 100) : stats::ratioDifference({a, ea}, {b, eb}, 100);
        }
    }
    throw std::logic_error("unknown measure kind");
}

double relativeOf(const stats::Difference& d) {
    if (d.estimate == 0) return 0;
    if (d.baseline == 0) return d.estimate > 0 ? infinite : -infinite;
    return d.estimate / std::abs(d.baseline);
}

// Changed measures first, the largest relative change first; then the rest by adjusted p.
bool shownBefore(const MeasureComparison& a, const MeasureComparison& b) {
    if (a.changed != b.changed) return a.changed;
    if (a.changed && std::abs(a.relative) != std::abs(b.relative)) return std::abs(a.relative) > std::abs(b.relative);
    if (a.adjustedP != b.adjustedP) return a.adjustedP < b.adjustedP;
    return a.name < b.name;
}

std::string number(double value) {
    if (value == 0) return "0";
    const double size = std::abs(value);
    if (size >= 100) return fmt::format("{:.1f}", value);
    if (size >= 1) return fmt::format("{:.2f}", value);
    return fmt::format("{:.3f}", value);
}

std::string signedNumber(double value) { return (value > 0 ? "+" : "") + number(value); }

std::string percent(double relative) {
    if (std::isinf(relative)) return relative > 0 ? "new" : "gone";
    return fmt::format("{:+.1f}%", relative * 100);
}

std::string pValue(double p) { return p < 0.0001 ? "<0.0001" : fmt::format("{:.4f}", p); }

std::string sideLine(const char* label, const SideDescription& side) {
    std::string line = fmt::format("  {:<10} content {}, seed {}, skill A {}, skill B {}", label, side.assets,
                                   side.seed, side.skillA, side.skillB);
    for (const auto& text : side.overrides) line += "\n             --set " + text;
    return line + "\n";
}

}  // namespace

void SideSamples::add(const FightRecord& record, int place) {
    const auto size = static_cast<std::size_t>(std::max(capacity_, place + 1));
    for (const auto& [name, value] : measuresOf(record)) {
        auto& column = values_[name];
        if (column.size() < size) column.resize(size, 0.0F);
        column[static_cast<std::size_t>(place)] = static_cast<float>(value);
    }
}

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
    if (measure.ends_with("(share)")) return {MeasureKind::SHARE, {}};
    if (isAttackRate(measure)) return {MeasureKind::RATE, attacksMeasure};
    if (measure.starts_with(actionPrefix)) return {MeasureKind::RATE, turnsMeasure};
    return {MeasureKind::MEAN, {}};
}

int Comparison::changedCount() const {
    return static_cast<int>(std::count_if(measures.begin(), measures.end(), [](const auto& m) { return m.changed; }));
}

const MeasureComparison* Comparison::find(const std::string& name) const {
    const auto found = std::find_if(measures.begin(), measures.end(), [&](const auto& m) { return m.name == name; });
    return found == measures.end() ? nullptr : &*found;
}

std::optional<stats::Difference> compareMeasure(const SideSamples& baseline, const SideSamples& candidate,
                                                const std::string& measure, int fights, bool paired) {
    try {
        return differenceOf(baseline, candidate, measure, fights, paired);
    } catch (const std::invalid_argument&) {
        return std::nullopt;  // a rate over an exposure neither side had
    }
}

Comparison compare(const SideSamples& baseline, const SideSamples& candidate, int fights, bool paired, double alpha) {
    Comparison comparison;
    comparison.fights = fights;
    comparison.paired = paired;
    comparison.alpha = alpha;
    std::vector<std::string> names = baseline.measures();
    const std::vector<std::string> candidateNames = candidate.measures();
    names.insert(names.end(), candidateNames.begin(), candidateNames.end());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const auto& name : names) {
        const auto d = compareMeasure(baseline, candidate, name, fights, paired);
        // Counts are never negative, so a measure at 0 on both sides never happened in these fights.
        if (d && (d->baseline != 0 || d->candidate != 0)) {
            comparison.measures.push_back({name, *d, relativeOf(*d), 1, false});
        }
    }
    std::vector<double> p;
    for (const auto& m : comparison.measures) p.push_back(m.difference.pValue);
    const auto adjusted = stats::holmAdjusted(p);
    for (std::size_t i = 0; i < adjusted.size(); ++i) {
        comparison.measures[i].adjustedP = adjusted[i];
        comparison.measures[i].changed = adjusted[i] <= alpha;
    }
    std::sort(comparison.measures.begin(), comparison.measures.end(), shownBefore);
    return comparison;
}

const std::map<std::string, std::string>& primaryMeasures() {
    static const std::map<std::string, std::string> names{
        {"duration", durationMeasure},
        {"wins-a", "side A wins (share)"},
        {"wins-b", "side B wins (share)"},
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

std::string formatComparison(const ComparisonHeading& h, const Comparison& c) {
    std::string out = fmt::format("Kelvaro arena comparison: {} fights a side{}, {}\n", c.fights,
                                  h.part.empty() ? "" : " (" + h.part + ")",
                                  c.paired ? "paired by seed (fight i of both sides has the same seed)"
                                           : "independent sides (each its own seeds)");
    out += sideLine("baseline", h.baseline);
    out += sideLine("candidate", h.candidate);
    out += fmt::format("  world {}x{}, time limit {} s, step 1/{} s\n\n", h.worldWidth, h.worldHeight,
                       h.timeLimitSeconds, h.framesPerSecond);
    out += fmt::format(
        "Differences are candidate minus baseline, with 95% confidence intervals{}; a measure changed when its\n"
        "p-value, adjusted by Holm's method for the {} measures compared, is at most {}.\n\n",
        c.paired ? " over pairs of fights" : "", c.measures.size(), c.alpha);
    const int changed = c.changedCount();
    if (changed > 0) {
        std::size_t width = 7;
        for (int i = 0; i < changed; ++i) width = std::max(width, c.measures[i].name.size());
        out += fmt::format("Changed ({} of {} measures)\n", changed, c.measures.size());
        out += fmt::format("  {:<{}} {:>10} {:>10} {:>11} {:>24} {:>8} {:>8}\n", "measure", width, "baseline",
                           "candidate", "difference", "95% interval", "change", "Holm p");
        for (int i = 0; i < changed; ++i) {
            const auto& m = c.measures[i];
            const auto& d = m.difference;
            out += fmt::format("  {:<{}} {:>10} {:>10} {:>11} {:>24} {:>8} {:>8}\n", m.name, width, number(d.baseline),
                               number(d.candidate), signedNumber(d.estimate),
                               fmt::format("[{}, {}]", signedNumber(d.low), signedNumber(d.high)), percent(m.relative),
                               pValue(m.adjustedP));
        }
        out += "\n";
    }
    const std::size_t unchanged = c.measures.size() - static_cast<std::size_t>(changed);
    if (unchanged == 0) return out;
    const auto& closest = c.measures[static_cast<std::size_t>(changed)];
    out += fmt::format("Unchanged: {} {}measures (the closest to a change: {}, {} {}, Holm p {})\n", unchanged,
                       changed > 0 ? "other " : "", closest.name, signedNumber(closest.difference.estimate),
                       percent(closest.relative), pValue(closest.adjustedP));
    return out;
}

std::string formatSequential(const SequentialOutcome& s) {
    const char* verdict = s.verdict == stats::Verdict::CHANGED     ? "changed"
                          : s.verdict == stats::Verdict::UNCHANGED ? "unchanged"
                                                                   : "undecided";
    std::string when = s.verdict == stats::Verdict::UNDECIDED
                           ? fmt::format("after {} fights a side, the most --max-fights allows", s.fights)
                           : fmt::format("after {} fights a side (of at most {})", s.fights, s.maxFights);
    return fmt::format(
        "Sequential test of {} (the smallest change that matters: {:.1f}% of the baseline, {}): {} {}\n"
        "  at the last look: baseline {}, candidate {}, difference {} [{}, {}], standard error {}\n\n",
        s.measure, s.effectShare * 100, number(s.effect), verdict, when, number(s.last.baseline),
        number(s.last.candidate), signedNumber(s.last.estimate), signedNumber(s.last.low), signedNumber(s.last.high),
        fmt::format("{:.6g}", s.last.standardError));
}

std::string formatSweep(const std::string& parameter, const std::vector<std::string>& primary,
                        const std::vector<SweepRow>& rows) {
    std::string out = fmt::format("Sweep of {}: the candidate at each value against the baseline\n", parameter);
    std::vector<std::string> heads{"value"};
    for (const auto& name : primary) heads.push_back(name + ": candidate, difference [95%]");
    heads.emplace_back("changed measures");
    std::vector<std::vector<std::string>> table;
    for (const auto& row : rows) {
        std::vector<std::string> cells{row.value};
        for (const auto& name : primary) {
            const MeasureComparison* m = row.comparison.find(name);
            const auto& d = m == nullptr ? stats::Difference{} : m->difference;
            cells.push_back(m == nullptr ? "-"
                                         : fmt::format("{} {} [{}, {}]{}", number(d.candidate), signedNumber(d.estimate),
                                                       signedNumber(d.low), signedNumber(d.high), m->changed ? " *" : ""));
        }
        cells.push_back(std::to_string(row.comparison.changedCount()));
        table.push_back(cells);
    }
    std::vector<std::size_t> widths;
    for (const auto& head : heads) widths.push_back(head.size());
    for (const auto& cells : table) {
        for (std::size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], cells[i].size());
    }
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string text = fmt::format("  {:>{}}", cells[0], widths[0]);
        for (std::size_t i = 1; i < cells.size(); ++i) text += fmt::format("  {:<{}}", cells[i], widths[i]);
        while (text.ends_with(' ')) text.pop_back();
        return text + "\n";
    };
    out += line(heads);
    for (const auto& cells : table) out += line(cells);
    out += "  (* changed after Holm's correction over every measure of that value's comparison)\n\n";
    return out;
}

}  // namespace arena
