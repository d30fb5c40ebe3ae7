#include "arena/report/tune_report.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace arena {
namespace {

// Rounds by size: 1234.6 gives 1235, 123.46 gives 123.5, 66.214 gives 66.21 and 0.75 stays 0.75.
// An infinite bound is printed as inf, which keeps an open interval visible.
std::string figure(double x) {
    if (!std::isfinite(x)) return fmt::format("{}", x);
    const double size = std::abs(x);
    if (size >= 1000) return fmt::format("{:.0f}", x);
    if (size >= 100) return fmt::format("{:.1f}", x);
    if (size >= 1) return fmt::format("{:.2f}", x);
    return fmt::format("{:.4g}", x);
}

std::string measured(const tuning::Measured& m) {
    return fmt::format("{} [{}, {}]", figure(m.value), figure(m.low), figure(m.high));
}

std::string targetText(const TuneTargetReport& t) { return fmt::format("{} ± {}", figure(t.value), figure(t.tolerance)); }

// Which bounds hold a target back: "x1 at its upper bound 1.36".
std::string limitsText(const TuneReport& r, const std::vector<tuning::Limit>& limits) {
    if (limits.empty()) return "no parameter at a bound";
    std::string text;
    for (const auto& l : limits) {
        const auto& p = r.parameters[static_cast<std::size_t>(l.parameter)];
        text += fmt::format("{}{} at its {} bound {}", text.empty() ? "" : ", ", p.label, l.upper ? "upper" : "lower",
                            l.upper ? p.high : p.low);
    }
    return text;
}

// Alone, a target held at a bound is as close as the ranges allow; beside others, or with no
// bound in the way, it is only as close as the search came.
std::string unreachableText(const TuneReport& r, const tuning::TargetOutcome& o) {
    const bool alone = r.targets.size() == 1;
    const std::string closest = alone && !o.limits.empty() ? "the closest value the ranges reach"
                                                           : "the closest value the search found";
    return fmt::format("not reachable{}: {}, with {}", alone ? "" : " together with the other targets", closest,
                       limitsText(r, o.limits));
}

std::string parametersSection(const TuneReport& r) {
    std::string out = "Parameters\n";
    for (const auto& p : r.parameters) {
        // The range shown is the clipped one, low to high, not givenLow to givenHigh.
        out += fmt::format("  {} = {}\n      range {} to {}, starts at {}\n", p.label, p.name, p.low, p.high, p.start);
        for (const auto& note : p.notes) out += "      " + note + "\n";
    }
    out += "Targets\n";
    for (const auto& t : r.targets) out += fmt::format("  {} = {}\n", t.measure, targetText(t));
    return out + "\n";
}

// A table with the first column right-aligned and the others left-aligned, trailing blanks cut.
std::string table(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        // Columns are measured over all rows before any is printed. The widths grow to the longest
        // row, so rows may differ in length, but each needs at least one cell because row[0] is
        // read untested.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line = fmt::format("  {:>{}}", row[0], widths[0]);
        for (std::size_t i = 1; i < row.size(); ++i) line += fmt::format("  {:<{}}", row[i], widths[i]);
        while (line.ends_with(' ')) line.pop_back();
        out += line + "\n";
    }
    return out;
}

// "400" for fights 0-399, "400-2639" for fights that start later.
std::string fightsOf(const tuning::Evaluation& e) {
    return e.first == 0 ? std::to_string(e.samples) : fmt::format("{}-{}", e.first, e.first + e.samples - 1);
}

std::string searchSection(const TuneReport& r) {
    std::string out = fmt::format(
        "Search: {}, on the fights of seed {}, fight i the same at every value tried (common random numbers),\n"
        "the fights growing until each target's 95% interval lies within {:.0f}% of its tolerance\n",
        tuning::methodName(r.result.method), r.seed, r.share * 100);
    if (r.result.fitted) {
        out += "From stage 2 on, a value beside the first stage's answer along each parameter, on the same fights, gives\n"
               "the slopes; each later stage runs new fights only, where the planes fitted through the fights of the values\n"
               "tried since meet the targets\n";
    }
    std::vector<std::vector<std::string>> rows{{"evaluation", "stage", "fights"}};
    for (const auto& p : r.parameters) rows[0].push_back(p.label);
    for (const auto& t : r.targets) rows[0].push_back(t.measure);
    rows[0].emplace_back("fights so far");
    for (std::size_t k = 0; k < r.result.evaluations.size(); ++k) {
        const auto& e = r.result.evaluations[k];
        std::vector<std::string> row{std::to_string(k + 1), std::to_string(e.stage + 1), fightsOf(e)};
        for (const double x : e.point) row.push_back(fmt::format("{}", x));
        for (const auto& m : e.measured) row.push_back(measured(m));
        row.push_back(std::to_string(e.spent));
        rows.push_back(row);
    }
    return out + table(rows) + "\n";
}

std::string resultSection(const TuneReport& r) {
    const auto& result = r.result;
    std::string out = fmt::format("Result after {} fights of the search ({} evaluations){}, {}:\n", result.spent,
                                  result.evaluations.size(), result.budgetReached ? ", stopped by --max-fights" : "",
                                  resultFightsText(result));
    for (std::size_t i = 0; i < r.parameters.size(); ++i) {
        out += fmt::format("  {} = {}\n", r.parameters[i].label, result.point[i]);
    }
    for (std::size_t j = 0; j < r.targets.size(); ++j) {
        const auto& o = result.targets[j];
        out += fmt::format("  {}: {}, {} (target {})\n", r.targets[j].measure, measured(o.measured), verdictText(r, o),
                           targetText(r.targets[j]));
    }
    out += "\nThe tuned values, to paste into compare or a run:\n";
    for (const auto& p : r.parameters) {
        for (const auto& setting : p.options) out += "  " + shellSetting(setting) + "\n";
    }
    return out + "\n";
}

std::string validationSection(const TuneReport& r) {
    std::string out = fmt::format("Validation on {} fresh fights (fights 0-{} of seed {}, which the search never ran):\n",
                                  r.validationFights, r.validationFights - 1, r.validationSeed);
    std::vector<std::vector<std::string>> rows{{"measure", "target", "value [95% interval]", ""}};
    for (std::size_t j = 0; j < r.targets.size(); ++j) {
        const auto& v = r.validated[j];
        rows.push_back({r.targets[j].measure, targetText(r.targets[j]), measured({v.estimate, v.low, v.high, {}}),
                        validationText(r, j)});
    }
    out += table(rows);
    return out + fmt::format("\nFights: {} in the search, {} of the validation and {} of the starting content "
                             "for the comparison, {} in all\n\n",
                             r.result.spent, r.validationFights, r.validationFights, fightsSpent(r));
}

}  // namespace

std::string resultFightsText(const tuning::Result& result) {
    if (result.fitted) return fmt::format("fitted through {} fights of the values tried last", result.samples);
    return fmt::format("at {} fights an evaluation", result.samples);
}

std::string verdictText(const TuneReport& r, const tuning::TargetOutcome& o) {
    switch (o.verdict) {
        case tuning::Verdict::MET: return "met";
        case tuning::Verdict::UNREACHABLE: return unreachableText(r, o);
        case tuning::Verdict::UNDECIDED: return "not decided within --max-fights";
    }
    return "";
}

bool metOnValidation(const TuneReport& r, std::size_t j) {
    // Tests the estimate alone, not its interval, and the edge counts as met: 62 meets 60 ± 2. A
    // value that is not a number fails the comparison and is not met.
    return std::abs(r.validated[j].estimate - r.targets[j].value) <= r.targets[j].tolerance;
}

std::string validationText(const TuneReport& r, std::size_t j) {
    const auto& v = r.validated[j];
    const auto& t = r.targets[j];
    const bool inside = v.low >= t.value - t.tolerance && v.high <= t.value + t.tolerance;
    const bool outside = v.high < t.value - t.tolerance || v.low > t.value + t.tolerance;
    if (metOnValidation(r, j)) return inside ? "met" : "met by the value, not by all of its interval";
    return outside ? "not met" : "not met by the value, though its interval reaches the tolerance";
}

bool everyTargetMet(const TuneReport& r) {
    // With no targets the loop finds nothing unmet and the answer is true.
    for (std::size_t j = 0; j < r.targets.size(); ++j) {
        if (!metOnValidation(r, j)) return false;
    }
    return true;
}

// The 2LL makes the product a long long, so doubling a large int count cannot overflow.
long long fightsSpent(const TuneReport& r) { return r.result.spent + 2LL * r.validationFights; }

std::string formatTune(const TuneReport& r) {
    std::string out;
    for (const auto& line : r.heading) out += line + "\n";
    return out + "\n" + parametersSection(r) + searchSection(r) + resultSection(r) + validationSection(r);
}

std::string evaluationLine(const std::vector<TuneParameterReport>& parameters,
                           const std::vector<TuneTargetReport>& targets, const tuning::Evaluation& e, int index) {
    const std::string fights = e.first == 0 ? fmt::format("{} fights", e.samples) : "fights " + fightsOf(e);
    std::string line = fmt::format("evaluation {} (stage {}, {}):", index, e.stage + 1, fights);
    for (std::size_t i = 0; i < parameters.size(); ++i) line += fmt::format(" {} {};", parameters[i].label, e.point[i]);
    for (std::size_t j = 0; j < targets.size(); ++j) line += fmt::format(" {} {};", targets[j].measure, measured(e.measured[j]));
    return line + fmt::format(" {} fights so far", e.spent);
}

std::string shellSetting(const std::string& setting) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes in a POSIX shell, so a quote in the setting
    // closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. Every
    // other character goes through unchanged.
    for (const char c : setting) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return "--set " + quoted + "'";
}

}  // namespace arena
