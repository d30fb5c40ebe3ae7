#include "arena/report/comparison.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <magic_enum/magic_enum.hpp>

#include "arena/fight/fight.h"
#include "kelvaro_stats/multiple.h"
#include "kelvaro_stats/power.h"

namespace arena {
namespace {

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

// A measure that others give, left out so that one change is not counted twice: side B's
// wins (1 - side A's - the draws), or side A's when side B's are the primary measure, and the
// fights ended by blood loss (1 - those ended by the time limit).
bool repeatsAnother(const std::string& measure, const std::string& primary) {
    if (measure == endedBy(EndCause::BLOOD_LOSS)) return true;
    return measure == (primary == sideBWins ? sideAWins : sideBWins);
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
    return a.name < b.name;
}

// The levels of the families, and each measure's verdict and what it could have detected.
void decide(Comparison& c, const ComparisonDesign& design) {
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

std::string level(double value) { return fmt::format("{:.4g}", value); }

std::string sideLine(const char* label, const SideDescription& side) {
    std::string line = fmt::format("  {:<10} content {}, seed {}, skill A {}, skill B {}", label, side.assets,
                                   side.seed, side.skillA, side.skillB);
    for (const auto& text : side.overrides) line += "\n             --set " + text;
    return line + "\n";
}

// Rows of cells as columns: the first left-aligned, the others right-aligned.
std::string columns(const std::vector<std::vector<std::string>>& rows, const std::string& indent) {
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& cells : rows) {
        for (std::size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], cells[i].size());
    }
    std::string out;
    for (const auto& cells : rows) {
        std::string line = indent + fmt::format("{:<{}}", cells[0], widths[0]);
        for (std::size_t i = 1; i < cells.size(); ++i) line += fmt::format("  {:>{}}", cells[i], widths[i]);
        out += line + "\n";
    }
    return out;
}

std::string interval(double low, double high) {
    if (std::isnan(low) || std::isnan(high)) return "-";
    return fmt::format("[{}, {}]", signedNumber(low), signedNumber(high));
}

// Words wrapped into lines of at most `width` characters.
std::string wrapped(const std::string& text, std::size_t width = 110) {
    std::string out;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = space == std::string::npos ? text.size() : space + 1;
    }
    return out + line + "\n";
}

// A value with the unit of its measure's effect.
std::string withUnit(double value, const std::string& measure) {
    const std::string unit = effectUnit(measure);
    if (unit == "s") return number(value) + " s";
    if (unit == "/fight") return number(value) + " a fight";
    if (unit == "/100") return number(value) + " per 100";
    return number(value);
}

std::string detectable(const MeasureComparison& m) {
    if (std::isnan(m.detectable)) return "-";
    if (m.difference.baseline == 0) return "±" + number(m.detectable);
    return fmt::format("±{} (±{:.1f}%)", number(m.detectable), m.detectable / std::abs(m.difference.baseline) * 100);
}

std::string waitingFor(const SequentialOutcome& s) {
    switch (s.lastLook) {
        case stats::LookState::TOO_FEW_INFORMATIVE:
            return fmt::format("fewer than {} fights told the sides apart in it (pairs that differ, or values other than "
                               "the most common)",
                               s.design.informative);
        case stats::LookState::NO_SPREAD: return "the fights showed no spread in it";
        default: return fmt::format("the first look comes after {} fights a side", s.design.burnIn);
    }
}

// How the measures were decided, above the table.
std::string howDecided(const Comparison& c) {
    std::vector<std::string> names;
    int measures = 0;
    double each = c.alpha;
    for (const MeasureFamily& f : c.families) {
        if (f.name == sequentialFamily) continue;
        names.push_back(fmt::format("{} ({})", f.name, f.measures));
        measures += f.measures;
        each = f.level;
    }
    const bool sideB = c.primary == sideBWins;
    std::string text = fmt::format("Differences are candidate minus baseline, with each measure's own 95% confidence interval{}. ",
                                   c.paired ? " over pairs of fights" : "");
    if (c.sequential) {
        text += fmt::format("The primary measure, {}, is decided by the sequential test above; the other ", c.sequential->measure);
    } else {
        text += "The ";
    }
    text += fmt::format(
        "{} measures form {} {} that share the level {} ({} each): {}. A measure changed when its p-value, adjusted by "
        "Holm's method within its family, is at most its family's level, so the chance that any unchanged one is called "
        "changed stays under {}. Left out as others give them: side {} wins (side {} wins and draws), the fights ended by "
        "blood loss (those ended by the time limit).",
        measures, names.size(), names.size() == 1 ? "family" : "families", c.alpha, level(each), fmt::join(names, ", "),
        c.alpha, sideB ? "A" : "B", sideB ? "B" : "A");
    return wrapped(text);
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

const MeasureFamily* Comparison::family(const std::string& name) const {
    const auto found = std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.name == name; });
    return found == families.end() ? nullptr : &*found;
}

const char* const sequentialFamily = "primary (sequential test)";

std::string familyOf(const std::string& measure) {
    if (measure.starts_with(actionPrefix)) return actionsFamily;
    if (measure.starts_with(statePrefix)) return statesFamily;
    if (measure.starts_with("wounds per fight: ") || measure.starts_with("inner damage per fight: ") ||
        measure == slipsMeasure || measure == endedBy(EndCause::TIME_LIMIT)) {
        return partsFamily;
    }
    return outcomesFamily;
}

std::optional<stats::Difference> compareMeasure(const SideSamples& baseline, const SideSamples& candidate,
                                                const std::string& measure, int fights, bool paired) {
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
    if (!decided.empty()) names.push_back(decided);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const auto& name : names) {
        if (name != decided && repeatsAnother(name, comparison.primary)) continue;
        const auto d = compareMeasure(baseline, candidate, name, fights, paired);
        // Counts are never negative, so a measure at 0 on both sides never happened in these fights.
        if (d && (d->baseline != 0 || d->candidate != 0 || name == decided)) {
            MeasureComparison m{name, *d, relativeOf(*d), 1, false, familyOf(name), 0, {}};
            if (name == decided) m.family = sequentialFamily;
            comparison.measures.push_back(std::move(m));
        }
    }
    decide(comparison, design);
    std::sort(comparison.measures.begin(), comparison.measures.end(), shownBefore);
    return comparison;
}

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
    if (measure == durationMeasure) return "s";
    switch (definitionOf(measure).kind) {
        case MeasureKind::SHARE: return "";
        case MeasureKind::MEAN: return "/fight";
        case MeasureKind::RATE: return "/100";
    }
    return "";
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
    out += howDecided(c) + "\n";
    const auto changed = static_cast<std::size_t>(c.changedCount());
    if (changed > 0) {
        std::vector<std::vector<std::string>> rows{
            {"measure", "family", "baseline", "candidate", "difference", "95% interval", "change", "Holm p"}};
        for (std::size_t i = 0; i < changed; ++i) {
            const auto& m = c.measures[i];
            const auto& d = m.difference;
            rows.push_back({m.name, m.family, number(d.baseline), number(d.candidate), signedNumber(d.estimate),
                            interval(d.low, d.high), percent(m.relative),
                            m.sequential ? "sequential" : pValue(m.adjustedP)});
        }
        out += fmt::format("Changed ({} of {} measures)\n", changed, c.measures.size()) + columns(rows, "  ");
        if (c.sequential && c.measures.front().sequential) {
            out += "  (the primary's interval is the one that holds wherever the sequential test stops)\n";
        }
        out += "\n";
    }
    if (changed == c.measures.size()) return out;
    out += wrapped(fmt::format(
        "No change detected in {} {}measures, by family, each at its level (Holm's method); \"detectable\" is the "
        "smallest change these fights would have found with 80% power, alone in its family:",
        c.measures.size() - changed, changed > 0 ? "other " : ""));
    for (const MeasureFamily& f : c.families) {
        if (f.changed == f.measures) continue;
        std::vector<std::vector<std::string>> rows{
            {"measure", "baseline", "candidate", "difference", "Holm p", "detectable"}};
        int alike = 0;
        for (std::size_t i = changed; i < c.measures.size(); ++i) {
            const auto& m = c.measures[i];
            if (m.family != f.name) continue;
            if (!m.sequential && std::isnan(m.detectable)) {
                ++alike;
                continue;
            }
            const auto& d = m.difference;
            rows.push_back({m.name, number(d.baseline), number(d.candidate), signedNumber(d.estimate),
                            m.sequential ? "sequential" : pValue(m.adjustedP),
                            m.sequential ? sequentialVerdict(*c.sequential) : detectable(m)});
        }
        out += fmt::format("  {}, level {}: {} of {} measures\n", f.name, level(f.level), f.measures - f.changed,
                           f.measures);
        if (rows.size() > 1) out += columns(rows, "    ");
        if (alike > 0) {
            out += fmt::format("    {}{} measure{} the fights hardly told apart ({}): nothing to judge a change by\n",
                               rows.size() > 1 ? "and " : "", alike, alike == 1 ? "" : "s",
                               c.paired ? "fewer than two pairs of fights differed" : "fewer than two fights differed");
        }
    }
    return out;
}

std::string sequentialVerdict(const SequentialOutcome& s) {
    switch (s.verdict) {
        case stats::Verdict::CHANGED: return "changed";
        case stats::Verdict::UNCHANGED: return "unchanged within ±" + number(s.design.effect);
        case stats::Verdict::UNDECIDED: return "undecided";
    }
    return "";
}

std::string sequentialSummary(const SequentialOutcome& s) {
    const std::string when = s.verdict == stats::Verdict::UNDECIDED
                                 ? fmt::format("after {} fights a side, the most --max-fights allows", s.fights)
                                 : fmt::format("after {} fights a side (of at most {})", s.fights, s.maxFights);
    const std::string held = s.counted ? ", the interval that holds at the stop " + interval(s.interval.low, s.interval.high)
                                       : "; no look counted: " + waitingFor(s);
    return fmt::format("{} {} (the smallest change that matters: ±{}){}", sequentialVerdict(s), when,
                       withUnit(s.design.effect, s.measure), held);
}

std::string formatSequential(const SequentialOutcome& s) {
    const stats::SequentialDesign& d = s.design;
    std::string when = s.verdict == stats::Verdict::UNDECIDED
                           ? fmt::format("after {} fights a side, the most --max-fights allows", s.fights)
                           : fmt::format("after {} fights a side (of at most {})", s.fights, s.maxFights);
    std::string out = fmt::format("Sequential test of {} (the smallest change that matters: ±{}, --effect {}): {} {}\n",
                                  s.measure, withUnit(d.effect, s.measure), s.effectText, sequentialVerdict(s), when);
    if (s.counted) {
        out += fmt::format(
            "  at the stop: baseline {}, candidate {}, difference {}, standard error {}; the interval that holds\n"
            "  wherever the test stops: {}\n",
            number(s.last.baseline), number(s.last.candidate), signedNumber(s.last.estimate),
            fmt::format("{:.6g}", s.standardErrorUsed), interval(s.interval.low, s.interval.high));
    } else {
        out += fmt::format("  no look counted: {}\n", waitingFor(s));
    }
    out += fmt::format(
        "  (\"changed\" with no change has a chance of at most {}, \"unchanged\" with a change of ±{} or more at most {},\n"
        "  and the interval misses the true change at most {} of the time; looks after each {} fights a side from {})\n\n",
        d.alpha, number(d.effect), d.beta, d.alpha, s.batch, d.burnIn);
    return out;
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
    out += "  (* changed: Holm's method within the measure's family, at the family's share of the level)\n\n";
    return out;
}

}  // namespace arena
