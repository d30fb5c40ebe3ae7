#include "arena/report/tune_page.h"

#include <algorithm>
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
const std::string pathColour = "#4c78a8";
const std::string bandColour = "#54a24b";

std::string figure(double x) {
    if (!std::isfinite(x)) return "n/a";
    const double size = std::abs(x);
    if (size >= 100) return fmt::format("{:.1f}", x);
    if (size >= 1 || size == 0) return fmt::format("{:.2f}", x);
    return fmt::format("{:.3g}", x);
}

std::string escaped(const std::string& text) { return util::escapeHtml(text); }

// The distance of an evaluation to the targets: the farthest target, in units of its tolerance.
double distanceOf(const TuneReport& r, const tuning::Evaluation& e) {
    double farthest = 0;
    for (std::size_t j = 0; j < r.targets.size(); ++j) {
        // Dividing by the tolerance makes measures of different units comparable, so a tolerance
        // must not be 0. With targets 60 ± 2 and 0.5 ± 0.1 measured at 63 and 0.52, the distances
        // are 1.5 and 0.2, and 1.5 is returned. At 1 or less every target is within its tolerance.
        farthest = std::max(farthest, std::abs(e.measured[j].value - r.targets[j].value) / r.targets[j].tolerance);
    }
    return farthest;
}

json pathsSpec(const TuneReport& r) {
    // Starts as an array so that a search without evaluations gives an empty list; a default json
    // would stay null.
    json values = json::array();
    for (const auto& e : r.result.evaluations) {
        for (std::size_t i = 0; i < r.parameters.size(); ++i) {
            // One row for each pair of evaluation and parameter, the long form that the row
            // channel splits by label: 5 evaluations of 2 parameters make 10 rows. Parameters with
            // the same label would fall into one chart.
            values.push_back({{"spent", e.spent}, {"parameter", r.parameters[i].label}, {"value", e.point[i]}});
        }
    }
    // A row a parameter through the row channel, each with its own value scale.
    return {{"$schema", schema},
            {"data", {{"values", values}}},
            {"width", 380},
            {"height", 130},
            {"resolve", {{"scale", {{"y", "independent"}}}}},
            {"mark", {{"type", "line"}, {"point", true}, {"color", pathColour}}},
            {"encoding",
             {{"row", {{"field", "parameter"}, {"type", "nominal"}, {"title", nullptr}}},
              {"x", {{"field", "spent"}, {"type", "quantitative"}, {"title", "fights spent"}}},
              {"y", {{"field", "value"}, {"type", "quantitative"}, {"title", "value"}, {"scale", {{"zero", false}}}}}}}};
}

json distanceSpec(const TuneReport& r) {
    json values = json::array();
    for (const auto& e : r.result.evaluations) {
        values.push_back({{"spent", e.spent}, {"distance", distanceOf(r, e)}, {"fights", e.samples}});
    }
    const json x = {{"field", "spent"}, {"type", "quantitative"}, {"title", "fights spent"}};
    // The two dashed rules have their own data, so they are drawn once each and not once an
    // evaluation. The symlog scale keeps far early evaluations and close late ones readable
    // together and, unlike a log scale, can show a distance of 0.
    return {{"$schema", schema},
            {"width", 380},
            {"height", 240},
            {"layer",
             {{{"data", {{"values", {{{"at", 1}}, {{"at", r.share}}}}}},
               {"mark", {{"type", "rule"}, {"color", "#888"}, {"strokeDash", {4, 4}}}},
               {"encoding", {{"y", {{"field", "at"}, {"type", "quantitative"}}}}}},
              {{"data", {{"values", values}}},
               {"mark", {{"type", "line"}, {"point", true}, {"color", pathColour}}},
               {"encoding",
                {{"x", x},
                 {"y",
                  {{"field", "distance"}, {"type", "quantitative"}, {"scale", {{"type", "symlog"}}},
                   {"title", "farthest target, in tolerances"}}}}}}}}};
}

json responseSpec(const TuneReport& r, std::size_t target, std::size_t parameter) {
    const auto& t = r.targets[target];
    json values = json::array();
    for (const auto& e : r.result.evaluations) {
        const auto& m = e.measured[target];
        values.push_back({{"value", e.point[parameter]},
                          {"estimate", m.value},
                          {"low", m.low},
                          {"high", m.high},
                          {"fights", e.samples}});
    }
    // Shared by the interval and point layers, so that each point sits on its own interval. The
    // scale need not include 0, which would squeeze a narrow parameter range to one side.
    const json x = {{"field", "value"}, {"type", "quantitative"}, {"title", r.parameters[parameter].label},
                    {"scale", {{"zero", false}}}};
    // Ordinal, so each number of fights is a step of its own in the legend instead of a place on a
    // continuous scale.
    const json colour = {{"field", "fights"}, {"type", "ordinal"}, {"title", "fights"}};
    // Layers are drawn in order: the band lies at the back, then the result's line, the intervals
    // and the points on top. The band has no x and so spans the full width; the result's line has
    // no y and spans the full height. A target of 60 ± 2 gives a band from 58 to 62.
    return {{"$schema", schema},
            {"width", 320},
            {"height", 220},
            {"layer",
             {{{"data", {{"values", {{{"low", t.value - t.tolerance}, {"high", t.value + t.tolerance}}}}}},
               {"mark", {{"type", "rect"}, {"color", bandColour}, {"opacity", 0.18}}},
               {"encoding",
                {{"y", {{"field", "low"}, {"type", "quantitative"}, {"title", t.measure}, {"scale", {{"zero", false}}}}},
                 {"y2", {{"field", "high"}}}}}},
              {{"data", {{"values", {{{"at", r.result.point[parameter]}}}}}},
               {"mark", {{"type", "rule"}, {"color", "#333"}, {"strokeDash", {4, 4}}}},
               {"encoding", {{"x", {{"field", "at"}, {"type", "quantitative"}}}}}},
              {{"data", {{"values", values}}},
               {"mark", {{"type", "rule"}}},
               {"encoding", {{"x", x}, {"y", {{"field", "low"}, {"type", "quantitative"}}}, {"y2", {{"field", "high"}}},
                             {"color", colour}}}},
              {{"data", {{"values", values}}},
               {"mark", {{"type", "point"}, {"filled", true}}},
               {"encoding", {{"x", x}, {"y", {{"field", "estimate"}, {"type", "quantitative"}}}, {"color", colour}}}}}}};
}

json specs(const TuneReport& r) {
    json all = {{"paths", pathsSpec(r)}, {"distance", distanceSpec(r)}};
    for (std::size_t j = 0; j < r.targets.size(); ++j) {
        for (std::size_t i = 0; i < r.parameters.size(); ++i) {
            // The ids count from 1: the second target against the first parameter is response-2-1.
            // chartsHtml builds the same text for its div, so change both together.
            all[fmt::format("response-{}-{}", j + 1, i + 1)] = responseSpec(r, j, i);
        }
    }
    return all;
}

std::string parametersHtml(const TuneReport& r) {
    std::string html = "<h2>Parameters</h2>\n<table>\n<thead><tr><th>parameter</th><th>range</th><th>start</th>"
                       "<th>result</th></tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < r.parameters.size(); ++i) {
        const auto& p = r.parameters[i];
        // Ranges and points are printed with plain {}, the shortest text that reads back as the
        // same double, and not through figure(), so the page shows the values that were used,
        // unrounded.
        html += fmt::format("<tr><td>{}: {}</td><td>{} to {}</td><td>{}</td><td>{}</td></tr>\n", escaped(p.label),
                            escaped(p.name), p.low, p.high, p.start, r.result.point[i]);
        // A note takes a row of its own below its parameter, so colspan must follow the number of
        // columns in the header.
        for (const auto& note : p.notes) html += "<tr><td colspan=\"4\" class=\"note\">" + escaped(note) + "</td></tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

std::string targetsHtml(const TuneReport& r) {
    std::string html = fmt::format(
        "<h2>Targets</h2>\n<p class=\"note\">The search: {} fights in {} evaluations, the result {}; "
        "the check: {} fresh fights (seed {}), which the search never ran.</p>\n<table>\n<thead><tr><th>measure</th>"
        "<th>target</th><th>search</th><th></th><th>fresh fights</th><th>95% interval</th><th></th></tr></thead>\n"
        "<tbody>\n",
        r.result.spent, r.result.evaluations.size(), resultFightsText(r.result), r.validationFights, r.validationSeed);
    for (std::size_t j = 0; j < r.targets.size(); ++j) {
        const auto& t = r.targets[j];
        const auto& o = r.result.targets[j];
        const auto& v = r.validated[j];
        const bool met = metOnValidation(r, j);
        html += fmt::format(
            "<tr{}><td>{}</td><td>{} ± {}</td><td>{}</td><td>{}</td><td>{}</td><td>{} to {}</td><td>{}</td></tr>\n",
            met ? "" : " class=\"changed\"", escaped(t.measure), figure(t.value), figure(t.tolerance),
            figure(o.measured.value), verdictText(r, o), figure(v.estimate), figure(v.low), figure(v.high),
            validationText(r, j));
    }
    return html + "</tbody>\n</table>\n";
}

// Folded: a group of values gives a line each.
std::string settingsHtml(const TuneReport& r) {
    std::string lines;
    int count = 0;
    for (const auto& p : r.parameters) {
        for (const auto& setting : p.options) {
            // The shell quoting comes first and the HTML escaping last, so that the added quotes
            // are escaped as well and the browser shows the text to paste.
            lines += "<li>" + escaped(shellSetting(setting)) + "</li>\n";
            ++count;
        }
    }
    return fmt::format("<h2>Tuned values</h2>\n<details><summary>{} --set line{}, to paste into compare or a run</summary>\n"
                       "<ul class=\"notes\">\n{}</ul>\n</details>\n",
                       count, count == 1 ? "" : "s", lines);
}

std::string comparisonHtml(const Comparison& c) {
    const int changed = c.changedCount();
    std::string html = fmt::format(
        "<h2>What else moved</h2>\n<p class=\"note\">The tuned content against the starting content on the same fresh "
        "fights, paired by seed: {} of {} measures changed (Holm-corrected, 5% level).</p>\n",
        changed, c.measures.size());
    if (changed == 0) return html;
    html += "<table>\n<thead><tr><th>measure</th><th>starting</th><th>tuned</th><th>difference</th><th>95% interval</th>"
            "<th>adjusted p</th></tr></thead>\n<tbody>\n";
    for (int i = 0; i < changed; ++i) {
        const auto& m = c.measures[static_cast<std::size_t>(i)];
        const auto& d = m.difference;
        html += fmt::format("<tr class=\"changed\"><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{} to {}</td>"
                            "<td>{}</td></tr>\n",
                            escaped(m.measure->label), figure(d.baseline), figure(d.candidate), figure(d.estimate),
                            figure(d.low), figure(d.high), m.adjustedP < 0.001 ? "&lt;0.001" : fmt::format("{:.3f}", m.adjustedP));
    }
    return html + "</tbody>\n</table>\n";
}

// Puts its texts into the page as they are: a caller with text from the report must escape it
// first, as chartsHtml does for the response titles.
std::string chartSection(const std::string& id, const std::string& title, const std::string& note, bool wide) {
    return fmt::format("<section{}><h2>{}</h2><p class=\"note\">{}</p><div id=\"{}\" class=\"chart\"></div></section>\n",
                       wide ? " class=\"wide\"" : "", title, note, id);
}

std::string chartsHtml(const TuneReport& r) {
    std::string html = "<div class=\"charts\">\n";
    html += chartSection("paths", "Each parameter's path",
                         "The value of each evaluation against the fights spent so far.", false);
    // The percentage is the report's share, the height of the lower dashed line in distanceSpec:
    // 0.25 reads as 25%.
    html += chartSection("distance", "Distance to the targets",
                         fmt::format("The farthest target of each evaluation, in units of its tolerance; the dashed "
                                     "lines are the tolerance and the {:.0f}% of it the search narrows to.",
                                     r.share * 100),
                         false);
    for (std::size_t j = 0; j < r.targets.size(); ++j) {
        for (std::size_t i = 0; i < r.parameters.size(); ++i) {
            html += chartSection(
                fmt::format("response-{}-{}", j + 1, i + 1),
                escaped(fmt::format("{} against {}", r.targets[j].measure, r.parameters[i].label)),
                "Every evaluation with its 95% interval, by fights an evaluation; the band is the target's "
                "tolerance, the dashed line the result.",
                false);
        }
    }
    return html + "</div>\n";
}

}  // namespace

std::vector<std::string> tuneChartIds(const TuneReport& r) {
    // Kept in a local: a range over items() of a temporary would outlive the temporary.
    const json charts = specs(r);
    std::vector<std::string> ids;
    for (const auto& [id, chart] : charts.items()) ids.push_back(id);
    // The json object hands its keys out in alphabetical order, with "distance" before "paths".
    // The rank puts "paths" first and "distance" second; the response ids share the last rank and
    // are compared as text.
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        const auto rank = [](const std::string& id) { return id == "paths" ? 0 : id == "distance" ? 1 : 2; };
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    return ids;
}

std::string tunePageHtml(const TuneReport& r, const Comparison& comparison, const ChartScripts& scripts) {
    std::string html = fmt::format(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Kelvaro arena: tuning</title>\n"
        "<style>{}</style>\n</head>\n<body data-charts=\"pending\">\n<h1>Kelvaro arena: tuning</h1>\n<ul class=\"notes\">\n",
        pageStyle());
    for (const auto& line : r.heading) html += "<li>" + escaped(line) + "</li>\n";
    html += "</ul>\n" + parametersHtml(r) + targetsHtml(r) + settingsHtml(r) + chartsHtml(r) + comparisonHtml(comparison);
    // The scripts come after the chart divs, which are already in the document by then. dump()
    // throws if a label or measure is not valid UTF-8.
    return html + chartScriptsHtml(scripts, specs(r).dump()) + "</body>\n</html>\n";
}

void writeTunePage(const std::string& path, const TuneReport& report, const Comparison& comparison,
                   const ChartScripts& scripts) {
    // Binary mode keeps the line ends as they are in the string on every platform.
    std::ofstream out(path, std::ios::binary);
    out << tunePageHtml(report, comparison, scripts);
    // A failed open leaves the stream in a failed state and the write does nothing, so this test
    // covers the open too.
    if (!out) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace arena
