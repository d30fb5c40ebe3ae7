#include "arena/report/sensitivity_report.h"

#include <cmath>

#include <fmt/format.h>

namespace arena {
namespace {

// Enough digits to tell effects a tenth apart, with no trailing noise.
std::string number(double x) {
    if (!std::isfinite(x)) return "n/a";
    return fmt::format("{:.3g}", x);
}

std::string signedNumber(double x) {
    if (!std::isfinite(x)) return "n/a";
    return fmt::format("{:+.3g}", x);
}

std::string interval(double low, double high) { return fmt::format("[{}, {}]", signedNumber(low), signedNumber(high)); }

std::string elasticityText(const sensitivity::Effect& e) {
    if (!std::isfinite(e.elasticity)) return "";
    return fmt::format(", {}% of it {}", signedNumber(e.elasticity), interval(e.elasticityLow, e.elasticityHigh));
}

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string csvNumber(double x) { return std::isfinite(x) ? fmt::format("{}", x) : ""; }

// The range a tune would search around a value that matters: half to one and a half of it.
std::string tuneLine(const SensitivityValueRow& v) {
    if (v.together) return fmt::format("  --scale '{}=0.5..1.5'", v.name);
    const double low = v.value * 0.5;
    const double high = v.value * 1.5;
    return fmt::format("  --param '{}={:.6g}..{:.6g}'", v.name, std::min(low, high), std::max(low, high));
}

}  // namespace

double linearisedRate(double rate, double meanExposure, double count, double exposure) {
    return rate + (100 * count - rate * exposure) / meanExposure;
}

std::string stageLine(const sensitivity::Stage& s) {
    return fmt::format("stage {}: {} group{} and {} value{} alone, {} fights ({} so far): {} placed, {} no effect, {} "
                       "group{} split, {} value{} open",
                       s.number, s.groups, s.groups == 1 ? "" : "s", s.values, s.values == 1 ? "" : "s", s.samples,
                       s.spent, s.placed, s.noEffect, s.split, s.split == 1 ? "" : "s", s.open, s.open == 1 ? "" : "s");
}

std::string effectPhrase(const SensitivityMeasureRow& m, const sensitivity::Effect& e) {
    switch (e.verdict) {
        case sensitivity::Verdict::PLACED:
            return fmt::format("moves {} by {}{} per +10% {}{}", m.spokenAs, signedNumber(e.estimate), m.unit,
                               interval(e.low, e.high), elasticityText(e));
        case sensitivity::Verdict::NO_EFFECT:
            return fmt::format("no effect found: at most ±{}{} per +10%", number(e.bound), m.unit);
        case sensitivity::Verdict::UNDECIDED: break;
    }
    if (e.group >= 0) return fmt::format("undecided: within ±{}{} per +10%, in a group", number(e.bound), m.unit);
    return fmt::format("undecided: {}{} per +10% {}", signedNumber(e.estimate), m.unit, interval(e.low, e.high));
}

std::string formatSensitivity(const SensitivityReport& r) {
    std::string text;
    for (const auto& line : r.heading) text += line + "\n";
    for (const auto& line : r.notes) text += "  " + line + "\n";
    text += fmt::format("Stages ({} fights of the starting content first, for the measures' values there):\n",
                        r.startFights);
    for (const auto& s : r.result.stages) text += "  " + stageLine(s) + "\n";
    text += fmt::format("  {} fights in all{}\n", r.result.spent + r.startFights,
                        r.result.budgetReached ? "; the budget ran out with values undecided (--max-fights)" : "");
    for (std::size_t j = 0; j < r.measures.size(); ++j) {
        const auto& m = r.measures[j];
        text += fmt::format("\n{}: {} on the starting content; no effect below ±{}{} per +10%{}\n", m.label,
                            number(m.start), number(m.precision), m.unit,
                            m.rate ? " (each fight read by the rate's linearisation about the starting content)" : "");
        int rank = 0;
        for (const int i : sensitivity::ranking(r.result, static_cast<int>(j))) {
            const auto& e = r.result.effects[static_cast<std::size_t>(i)][j];
            text += fmt::format("  {:>4} {}  {}  ({} fights a point)\n", ++rank, r.values[static_cast<std::size_t>(i)].name,
                                effectPhrase(m, e), e.samples);
        }
    }
    std::string lines;
    for (std::size_t i = 0; i < r.values.size(); ++i) {
        for (const auto& effect : r.result.effects[i]) {
            if (effect.verdict != sensitivity::Verdict::PLACED) continue;
            lines += tuneLine(r.values[i]) + "\n";
            break;
        }
    }
    if (!lines.empty()) text += "\nThe values that move a measure, to paste into tune:\n" + lines;
    return text;
}

std::string formatGlobal(const SensitivityReport& r, const std::vector<GlobalValueRow>& values,
                         const sensitivity::GlobalResult& result) {
    std::string text;
    for (const auto& line : r.heading) text += line + "\n";
    for (const auto& v : values) {
        text += fmt::format("  {} over {} to {}\n", v.name, number(v.low), number(v.high));
        for (const auto& note : v.notes) text += "    " + note + "\n";
    }
    text += fmt::format("{} fights in all, {} of them of the starting content\n", result.spent + r.startFights,
                        r.startFights);
    for (std::size_t j = 0; j < r.measures.size(); ++j) {
        const auto& m = r.measures[j];
        const auto& g = result.measures[j];
        text += fmt::format("\n{}: {} on the starting content; its variance over the ranges {} (a point's noise {} "
                            "taken out); the share of it each value makes, alone and in all its interactions:\n",
                            m.label, number(m.start), number(g.variance), number(g.noise));
        for (std::size_t i = 0; i < values.size(); ++i) {
            text += fmt::format("  {}  first-order {} [{}, {}], total {} [{}, {}]\n", values[i].name,
                                number(g.first[i].estimate), number(g.first[i].low), number(g.first[i].high),
                                number(g.total[i].estimate), number(g.total[i].low), number(g.total[i].high));
        }
    }
    return text;
}

void writeSensitivityCsv(std::ostream& out, const SensitivityReport& r) {
    out << "measure,rank,value,content_value,step_down,step_up,verdict,effect,low,high,bound,elasticity_percent,"
           "elasticity_low,elasticity_high,fights_a_point,stage\n";
    for (std::size_t j = 0; j < r.measures.size(); ++j) {
        int rank = 0;
        for (const int i : sensitivity::ranking(r.result, static_cast<int>(j))) {
            const auto& v = r.values[static_cast<std::size_t>(i)];
            const auto& e = r.result.effects[static_cast<std::size_t>(i)][j];
            out << csvField(r.measures[j].label) << ',' << ++rank << ',' << csvField(v.name) << ',' << v.value << ','
                << v.down << ',' << v.up << ',' << sensitivity::verdictName(e.verdict) << ',' << csvNumber(e.estimate)
                << ',' << csvNumber(e.low) << ',' << csvNumber(e.high) << ',' << csvNumber(e.bound) << ','
                << csvNumber(e.elasticity) << ',' << csvNumber(e.elasticityLow) << ',' << csvNumber(e.elasticityHigh)
                << ',' << e.samples << ',' << e.stage << '\n';
        }
    }
}

}  // namespace arena
