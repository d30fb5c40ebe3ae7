#include "arena/report/comparison.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace arena {
namespace {

// Decimals shrink as the value grows: 123.456 gives "123.5", 12.345 two decimals and 0.1234 gives
// "0.123". Zero of either sign is a bare "0", which sets a true zero apart from a tiny value that
// rounds to "0.000". NaN fails every comparison and comes out of the last line as "nan".
std::string number(double value) {
    if (value == 0) return "0";
    const double size = std::abs(value);
    if (size >= 100) return fmt::format("{:.1f}", value);
    if (size >= 1) return fmt::format("{:.2f}", value);
    return fmt::format("{:.3f}", value);
}

// The minus sign comes from number() itself, so a plus is added for values above zero and zero
// stays unsigned.
std::string signedNumber(double value) { return (value > 0 ? "+" : "") + number(value); }

// Takes a fraction, so 0.125 becomes "+12.5%". An infinite change has no percentage to show and
// becomes a word chosen by its sign.
std::string percent(double relative) {
    if (std::isinf(relative)) return relative > 0 ? "new" : "gone";
    return fmt::format("{:+.1f}%", relative * 100);
}

// Below the cutoff, four decimals could round to "0.0000", which would read as a probability of
// zero.
std::string pValue(double p) { return p < 0.0001 ? "<0.0001" : fmt::format("{:.4f}", p); }

// Four significant digits instead of fixed decimals keep small levels readable: 0.05 / 3 prints as
// 0.01667.
std::string level(double value) { return fmt::format("{:.4g}", value); }

std::string sideLine(const char* label, const RunConfiguration& side) {
    std::string line = fmt::format("  {:<10} content {}, seed {}, skill A {}, skill B {}", label, side.assetsDirectory,
                                   side.seed, side.skillA, side.skillB);
    for (const auto& text : side.overrideTexts()) line += "\n             --set " + text;
    return line + "\n";
}

// Rows of cells as columns: the first left-aligned, the others right-aligned.
std::string columns(const std::vector<std::vector<std::string>>& rows, const std::string& indent) {
    // The first row sets the number of columns. There must be at least one row, and no later row
    // may have more cells than the first, or the index would run past the widths.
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
    // One missing bound makes the whole interval a dash, so no half-open range is printed.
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
        // The extra 1 is the space that would join the word to the line. Checking for an empty
        // line first lets a word longer than the width stand on a line of its own, uncut, without
        // a blank line before it.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // Stepping past the space drops it, and the next word brings its own joining space. A
        // space at the very end of the text therefore adds nothing.
        at = space == std::string::npos ? text.size() : space + 1;
    }
    return out + line + "\n";
}

// A value with the unit of its measure's effect.
std::string withUnit(double value, const Measure& measure) { return number(value) + unitOf(measure).spoken; }

// Gives the change in the measure's own unit and as a share of the baseline: 0.5 on a baseline of
// 10 is "±0.500 (±5.0%)". A baseline of 0 has no share, so the division is skipped, and NaN means
// there is no figure to give.
std::string detectable(const MeasureComparison& m) {
    if (std::isnan(m.detectable)) return "-";
    if (m.difference.baseline == 0) return "±" + number(m.detectable);
    return fmt::format("±{} (±{:.1f}%)", number(m.detectable), m.detectable / std::abs(m.difference.baseline) * 100);
}

// Explains why no look of the test counted, so callers use it when `counted` is false. States
// other than the two named fall to the burn-in wording.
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
    const bool sideB = c.primary == &measureKeyed("wins_b");
    std::string text = fmt::format("Differences are candidate minus baseline, with each measure's own 95% confidence interval{}. ",
                                   c.paired ? " over pairs of fights" : "");
    if (c.sequential) {
        text += fmt::format("The primary measure, {}, is decided by the sequential test above, whose verdict is the run's "
                            "answer (what --fail-on-change acts on); the other ", c.sequential->measure->label);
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

std::string formatComparison(const ComparisonHeading& h, const Comparison& c) {
    std::string out = fmt::format("Kelvaro arena comparison: {} fights a side{}, {}\n", c.fights,
                                  h.part.empty() ? "" : " (" + h.part + ")",
                                  c.paired ? "paired by seed (fight i of both sides has the same seed)"
                                           : "independent sides (each its own seeds)");
    out += sideLine("baseline", h.baseline);
    out += sideLine("candidate", h.candidate);
    out += fmt::format("  world {}x{}, time limit {} s, step 1/{} s\n\n", h.baseline.world.width,
                       h.baseline.world.height, h.baseline.timeLimitSeconds, h.baseline.stepsPerSecond);
    out += howDecided(c) + "\n";
    const auto changed = static_cast<std::size_t>(c.changedCount());
    if (changed > 0) {
        std::vector<std::vector<std::string>> rows{
            {"measure", "family", "baseline", "candidate", "difference", "95% interval", "change", "Holm p"}};
        for (std::size_t i = 0; i < changed; ++i) {
            const auto& m = c.measures[i];
            const auto& d = m.difference;
            rows.push_back({m.measure->label, m.family, number(d.baseline), number(d.candidate), signedNumber(d.estimate),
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
            rows.push_back({m.measure->label, number(d.baseline), number(d.candidate), signedNumber(d.estimate),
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
    // Reached when the value is none of the named verdicts; it also gives the function a return on
    // every path.
    return "";
}

std::string sequentialSummary(const SequentialOutcome& s) {
    const std::string when = s.verdict == stats::Verdict::UNDECIDED
                                 ? fmt::format("after {} fights a side, the most --max-fights allows", s.fights)
                                 : fmt::format("after {} fights a side (of at most {})", s.fights, s.maxFights);
    const std::string held = s.counted ? ", the interval that holds at the stop " + interval(s.interval.low, s.interval.high)
                                       : "; no look counted: " + waitingFor(s);
    return fmt::format("{} {} (the smallest change that matters: ±{}){}", sequentialVerdict(s), when,
                       withUnit(s.design.effect, *s.measure), held);
}

std::string formatSequential(const SequentialOutcome& s) {
    const stats::SequentialDesign& d = s.design;
    std::string when = s.verdict == stats::Verdict::UNDECIDED
                           ? fmt::format("after {} fights a side, the most --max-fights allows", s.fights)
                           : fmt::format("after {} fights a side (of at most {})", s.fights, s.maxFights);
    std::string out = fmt::format("Sequential test of {} (the smallest change that matters: ±{}, --effect {}): {} {}\n",
                                  s.measure->label, withUnit(d.effect, *s.measure), s.effectText, sequentialVerdict(s), when);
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

std::string formatSweep(const std::string& parameter, const std::vector<const Measure*>& primary,
                        const std::vector<SweepRow>& rows) {
    std::string out = fmt::format("Sweep of {}: the candidate at each value against the baseline\n", parameter);
    std::vector<std::string> heads{"value"};
    for (const Measure* measure : primary) heads.push_back(measure->label + ": candidate, difference [95%]");
    heads.emplace_back("changed measures");
    std::vector<std::vector<std::string>> table;
    for (const auto& row : rows) {
        std::vector<std::string> cells{row.value};
        for (const Measure* measure : primary) {
            const MeasureComparison* m = row.comparison.find(*measure);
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
