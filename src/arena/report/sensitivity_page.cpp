#include "arena/report/sensitivity_page.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/html_text.h"

namespace arena {
namespace {

using json = nlohmann::json;

const std::string schema = "https://vega.github.io/schema/vega-lite/v6.json";

// Vega-Lite's JSON takes no infinity: an effect never measured has no bar.
json finiteOrNull(double x) { return std::isfinite(x) ? json(x) : json(nullptr); }

json tornadoSpec(const SensitivityReport& r, std::size_t measure) {
    json rows = json::array();
    int rank = 0;
    for (const int i : sensitivity::ranking(r.result, static_cast<int>(measure))) {
        if (++rank > tornadoValues) break;
        const auto& e = r.result.effects[static_cast<std::size_t>(i)][measure];
        const bool none = e.verdict == sensitivity::Verdict::NO_EFFECT || e.group >= 0;
        rows.push_back({{"value", fmt::format("{:>3} {}", rank, r.values[static_cast<std::size_t>(i)].name)},
                        {"verdict", sensitivity::verdictName(e.verdict)},
                        {"effect", none ? json(nullptr) : finiteOrNull(e.estimate)},
                        {"low", finiteOrNull(none ? -e.bound : e.low)},
                        {"high", finiteOrNull(none ? e.bound : e.high)}});
    }
    const json y = {{"field", "value"}, {"type", "nominal"}, {"sort", nullptr}, {"title", nullptr},
                    {"axis", {{"labelLimit", 520}}}};
    const json colour = {{"field", "verdict"},
                         {"type", "nominal"},
                         {"scale", {{"domain", {"placed", "undecided", "no effect found"}},
                                    {"range", {"#4c78a8", "#f58518", "#bab0ac"}}}}};
    const std::string& unit = r.measures[measure].unit;
    const std::string title =
        "effect per +10% of the value" + (unit.empty() ? "" : " (" + unit.substr(unit.find_first_not_of(' ')) + ")");
    return {{"$schema", schema},
            {"data", {{"values", rows}}},
            {"width", 420},
            {"height", {{"step", 14}}},
            {"encoding", {{"y", y}}},
            {"layer",
             {{{"mark", {{"type", "bar"}, {"opacity", 0.35}}},
               {"encoding",
                {{"x", {{"field", "low"}, {"type", "quantitative"}, {"title", title}}},
                 {"x2", {{"field", "high"}}},
                 {"color", colour}}}},
              {{"mark", {{"type", "tick"}, {"thickness", 3}}},
               {"encoding", {{"x", {{"field", "effect"}, {"type", "quantitative"}}}, {"color", colour}}}},
              {{"mark", {{"type", "rule"}, {"strokeDash", {4, 3}}}}, {"encoding", {{"x", {{"datum", 0}}}}}}}}};
}

json specs(const SensitivityReport& r) {
    json charts = json::object();
    for (std::size_t j = 0; j < r.measures.size(); ++j) charts[fmt::format("tornado-{}", j + 1)] = tornadoSpec(r, j);
    return charts;
}

std::string text(const std::string& s) { return util::escapeHtml(s); }

std::string rankingHtml(const SensitivityReport& r, std::size_t j) {
    const auto& m = r.measures[j];
    std::string html = fmt::format(
        "<section class=\"wide\"><h2>{}</h2><p class=\"note\">{} on the starting content; no effect below ±{:.3g}{} "
        "per +10%. Bars: each value's 95% interval per +10% of it, the tick its estimate; grey: the band a value "
        "with no effect found was bounded within.</p><div id=\"tornado-{}\" class=\"chart\"></div>\n"
        "<table>\n<thead><tr><th>rank</th><th>value</th><th>effect per +10%</th><th>fights a point</th></tr></thead>\n"
        "<tbody>\n",
        text(m.label), fmt::format("{:.3g}", m.start), m.precision, text(m.unit), j + 1);
    int rank = 0;
    for (const int i : sensitivity::ranking(r.result, static_cast<int>(j))) {
        const auto& e = r.result.effects[static_cast<std::size_t>(i)][j];
        html += fmt::format("<tr{}><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n",
                            e.verdict == sensitivity::Verdict::PLACED ? " class=\"changed\"" : "", ++rank,
                            text(r.values[static_cast<std::size_t>(i)].name), text(effectPhrase(m, e)), e.samples);
    }
    return html + "</tbody>\n</table>\n</section>\n";
}

}  // namespace

std::vector<std::string> sensitivityChartIds(const SensitivityReport& r) {
    std::vector<std::string> ids;
    for (std::size_t j = 0; j < r.measures.size(); ++j) ids.push_back(fmt::format("tornado-{}", j + 1));
    return ids;
}

std::string sensitivityPageHtml(const SensitivityReport& r, const ChartScripts& scripts) {
    std::string html = fmt::format(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Kelvaro arena: which values "
        "matter</title>\n<style>{}</style>\n</head>\n<body data-charts=\"pending\">\n<h1>Kelvaro arena: which values "
        "matter</h1>\n<ul class=\"notes\">\n",
        pageStyle());
    for (const auto& line : r.heading) html += "<li>" + text(line) + "</li>\n";
    for (const auto& line : r.notes) html += "<li>" + text(line) + "</li>\n";
    html += "</ul>\n<section class=\"wide\"><h2>Stages</h2><ul class=\"notes\">\n";
    for (const auto& s : r.result.stages) html += "<li>" + text(stageLine(s)) + "</li>\n";
    html += fmt::format("<li>{} fights in all, {} of them of the starting content</li>\n</ul></section>\n<div "
                        "class=\"charts\">\n",
                        r.result.spent + r.startFights, r.startFights);
    for (std::size_t j = 0; j < r.measures.size(); ++j) html += rankingHtml(r, j);
    html += "</div>\n";
    return html + chartScriptsHtml(scripts, specs(r).dump()) + "</body>\n</html>\n";
}

void writeSensitivityPage(const std::string& path, const SensitivityReport& report, const ChartScripts& scripts) {
    std::ofstream out(path, std::ios::binary);
    out << sensitivityPageHtml(report, scripts);
    if (!out) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace arena
