#include "arena/report/html_page.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/html_text.h"

#ifndef KELVARO_CHARTS_DIR
// A fallback for builds that do not define the directory themselves.
#define KELVARO_CHARTS_DIR "/opt/kelvaro-deps/charts"
#endif

namespace arena {
namespace {

using json = nlohmann::json;

const std::string schema = "https://vega.github.io/schema/vega-lite/v6.json";
const std::string baselineColour = "#4c78a8";
const std::string candidateColour = "#f58518";

// Reads in binary mode, so the scripts enter the page byte for byte. A file that cannot be opened
// throws with its path in the message.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": the charting library is missing; scripts/setup installs it");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Text inside a <script> element must not close it early; "<\\/" means "</" in JavaScript and JSON strings.
std::string scriptSafe(std::string text) {
    const auto closing = [&text](std::size_t from) {
        for (auto at = text.find("</", from); at != std::string::npos; at = text.find("</", at + 2)) {
            // Browsers match the end tag in any letter case, hence the lowering. The length check
            // comes first so that the comparison of six letters stays inside the text.
            if (text.size() - at >= 8 && std::equal(text.begin() + at + 2, text.begin() + at + 8, "script",
                                                     [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
                return at;
            }
        }
        return std::string::npos;
    };
    // Two characters become three, so the search goes on 3 further, just behind the replacement:
    // "</SCRIPT>" turns into "<\/SCRIPT>". Other uses of "</" stay as they are.
    for (auto at = closing(0); at != std::string::npos; at = closing(at + 3)) text.replace(at, 2, "<\\/");
    return text;
}

// Values below 1 keep three significant digits, so 0.00012345 shows as 0.000123. Zero takes the
// two-decimal form, and NaN or infinity becomes "n/a".
std::string number(double x) {
    if (!std::isfinite(x)) return "n/a";
    const double size = std::abs(x);
    if (size >= 100) return fmt::format("{:.1f}", x);
    if (size >= 1 || size == 0) return fmt::format("{:.2f}", x);
    return fmt::format("{:.3g}", x);
}

std::string signedNumber(double x) { return x > 0 ? "+" + number(x) : number(x); }

// The result is already HTML: its "<" is written as an entity, so escaping it again would show the
// entity's letters on the page.
std::string pValue(double p) { return p < 0.001 ? "&lt;0.001" : fmt::format("{:.3f}", p); }

// Pairs each side's name with a fixed colour by position. The charts with both sides share this
// scale, so a side looks the same in each.
json sideScale(const ComparisonPage& page) {
    return {{"domain", {page.baselineName, page.candidateName}}, {"range", {baselineColour, candidateColour}}};
}

json outcomesSpec(const ComparisonPage& page) {
    json values = json::array();
    for (const auto& s : page.shares) {
        values.push_back({{"outcome", s.outcome}, {"side", s.side}, {"share", s.share}, {"low", s.low}, {"high", s.high}});
    }
    const json share = {{"field", "share"}, {"type", "quantitative"}, {"title", "share of fights"},
                        {"axis", {{"format", "%"}}}, {"scale", {{"domain", {0, 1}}}}};
    // In nlohmann's nested braces, a list whose entries are all pairs starting with a string
    // becomes an object, and any other list an array. Dropping or adding a brace level can
    // therefore change the structure without a compile error. In the chart itself, xOffset sets
    // the two sides' bars next to each other within an outcome, a null sort keeps the order of the
    // data, and the second layer draws the intervals over the bars.
    return {{"$schema", schema},
            {"data", {{"values", values}}},
            {"width", 400},
            {"height", 240},
            {"encoding",
             {{"x", {{"field", "outcome"}, {"type", "nominal"}, {"sort", nullptr}, {"title", nullptr},
                     {"axis", {{"labelAngle", 0}}}}},
              {"xOffset", {{"field", "side"}, {"sort", {page.baselineName, page.candidateName}}}}}},
            {"layer",
             {{{"mark", "bar"},
               {"encoding",
                {{"y", share}, {"color", {{"field", "side"}, {"title", nullptr}, {"scale", sideScale(page)}}}}}},
              {{"mark", {{"type", "rule"}, {"color", "#333"}}},
               {"encoding", {{"y", {{"field", "low"}, {"type", "quantitative"}}}, {"y2", {{"field", "high"}}}}}}}}};
}

json durationsSpec(const ComparisonPage& page) {
    json values = json::array();
    // Every single duration goes into the page and the chart does the binning, so the page grows
    // with the number of fights.
    for (const double d : page.baselineDurations) values.push_back({{"side", page.baselineName}, {"seconds", d}});
    for (const double d : page.candidateDurations) values.push_back({{"side", page.candidateName}, {"seconds", d}});
    // A null stack lays the two sides' bars over each other from the same base line instead of
    // piling them up, and the partial opacity keeps the one behind visible. The bars are counts,
    // not shares.
    return {{"$schema", schema},
            {"data", {{"values", values}}},
            {"width", 400},
            {"height", 240},
            {"mark", {{"type", "bar"}, {"opacity", 0.55}, {"binSpacing", 0}}},
            {"encoding",
             {{"x",
               {{"field", "seconds"}, {"type", "quantitative"}, {"bin", {{"maxbins", 30}}},
                {"title", "fight duration (simulated seconds)"}}},
              {"y", {{"aggregate", "count"}, {"type", "quantitative"}, {"stack", nullptr}, {"title", "fights"}}},
              {"color", {{"field", "side"}, {"title", nullptr}, {"scale", sideScale(page)}}}}}};
}

// Changed measures as a change from the baseline in percent; one with a baseline of 0 has none.
json changedValues(const ComparisonPage& page) {
    json values = json::array();
    for (const auto& m : page.measures) {
        if (!m.changed || m.baseline == 0) continue;
        // Dividing by the size of the baseline keeps the sign of the difference: a drop of 5 from
        // 50 becomes -10, and the interval's ends are scaled alike.
        const double scale = 100 / std::abs(m.baseline);
        values.push_back({{"measure", m.name},
                          {"change", m.difference * scale},
                          {"low", m.low * scale},
                          {"high", m.high * scale}});
    }
    return values;
}

// Takes the values ready made, so that the caller can leave the chart out when there are none. The
// height is set per measure, so the chart grows with the list. Its layers are a dashed line at no
// change, the interval of each measure and a point at its estimate.
json changedSpec(const json& values) {
    const json measure = {{"field", "measure"}, {"type", "nominal"}, {"sort", nullptr}, {"title", nullptr}};
    return {{"$schema", schema},
            {"data", {{"values", values}}},
            {"width", 640},
            {"height", {{"step", 26}}},
            {"layer",
             {{{"mark", {{"type", "rule"}, {"color", "#888"}, {"strokeDash", {4, 4}}}},
               {"encoding", {{"x", {{"datum", 0}, {"type", "quantitative"}}}}}},
              {{"mark", {{"type", "rule"}, {"strokeWidth", 2}, {"color", candidateColour}}},
               {"encoding",
                {{"y", measure},
                 {"x", {{"field", "low"}, {"type", "quantitative"}, {"title", "change from the baseline (%), 95% interval"}}},
                 {"x2", {{"field", "high"}}}}}},
              {{"mark", {{"type", "point"}, {"filled", true}, {"size", 70}, {"color", candidateColour}}},
               {"encoding", {{"y", measure}, {"x", {{"field", "change"}, {"type", "quantitative"}}}}}}}}};
}

json sweepSpec(const ComparisonPage& page) {
    json values = json::array();
    for (const auto& p : page.sweep) {
        values.push_back({{"value", p.value}, {"estimate", p.estimate}, {"low", p.low}, {"high", p.high}});
    }
    const json x = {{"field", "value"}, {"type", "quantitative"}, {"title", page.sweepParameter},
                    {"scale", {{"zero", false}}}};
    // The band between low and high is drawn first and the line of estimates over it. Neither axis
    // is forced to include zero, so a narrow range of values still fills the chart.
    return {{"$schema", schema},
            {"data", {{"values", values}}},
            {"width", 640},
            {"height", 260},
            {"encoding", {{"x", x}}},
            {"layer",
             {{{"mark", {{"type", "errorband"}, {"color", candidateColour}}},
               {"encoding",
                {{"y", {{"field", "low"}, {"type", "quantitative"}, {"title", page.sweepMeasure},
                        {"scale", {{"zero", false}}}}},
                 {"y2", {{"field", "high"}}}}}},
              {{"mark", {{"type", "line"}, {"point", {{"color", candidateColour}}}, {"color", candidateColour}}},
               {"encoding", {{"y", {{"field", "estimate"}, {"type", "quantitative"}}}}}}}}};
}

// The keys are the ids of the elements the charts are drawn into. The conditions for "changed" and
// "sweep" repeat those in chartIds; if one side is altered alone, a chart has no element or an
// element stays empty.
json specs(const ComparisonPage& page) {
    json all = {{"outcomes", outcomesSpec(page)}, {"durations", durationsSpec(page)}};
    if (const json changed = changedValues(page); !changed.empty()) all["changed"] = changedSpec(changed);
    if (!page.sweep.empty()) all["sweep"] = sweepSpec(page);
    return all;
}

std::string detectable(const PageMeasure& m) {
    // A measure with a verdict was not judged by a p-value, so its cell stays empty rather than
    // blaming a lack of spread.
    if (std::isnan(m.detectable)) return m.verdict.empty() ? "- (no spread)" : "";
    if (m.baseline == 0) return "&plusmn;" + number(m.detectable);
    return fmt::format("&plusmn;{} (&plusmn;{:.1f}%)", number(m.detectable), m.detectable / std::abs(m.baseline) * 100);
}

std::string interval(const PageMeasure& m) {
    if (std::isnan(m.low) || std::isnan(m.high)) return "-";
    return signedNumber(m.low) + " to " + signedNumber(m.high);
}

// Makes the rows of one of the two tables. Rows of unchanged measures carry an extra cell for the
// detectable change, and measureTable has to get the same flag so that its header has that column
// too.
std::string measureRows(const ComparisonPage& page, bool changed) {
    std::string rows;
    for (const auto& m : page.measures) {
        if (m.changed != changed) continue;
        // The verdict is plain text and gets escaped, while pValue already returns HTML.
        const std::string test = m.verdict.empty() ? pValue(m.adjustedP) : util::escapeHtml(m.verdict);
        rows += fmt::format("<tr{}><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td>{}</tr>\n",
                            changed ? " class=\"changed\"" : "", util::escapeHtml(m.name), util::escapeHtml(m.family),
                            number(m.baseline), number(m.candidate), signedNumber(m.difference), interval(m), test,
                            changed ? "" : "<td>" + detectable(m) + "</td>");
    }
    return rows;
}

std::string measureTable(const ComparisonPage& page, const std::string& rows, bool changed) {
    return fmt::format(
        "<table>\n<thead><tr><th>measure</th><th>family</th><th>{}</th><th>{}</th><th>difference</th>"
        "<th>95% interval</th><th>adjusted p</th>{}</tr></thead>\n<tbody>\n{}</tbody>\n</table>\n",
        util::escapeHtml(page.baselineName), util::escapeHtml(page.candidateName),
        changed ? "" : "<th>detectable (80% power)</th>", rows);
}

std::string tables(const ComparisonPage& page) {
    int unchanged = 0;
    for (const auto& m : page.measures) unchanged += m.changed ? 0 : 1;
    const int changed = static_cast<int>(page.measures.size()) - unchanged;
    std::string html = "<h2>Measures</h2>\n";
    if (!page.decision.empty()) html += "<p class=\"note\">" + util::escapeHtml(page.decision) + "</p>\n";
    // The conditional covers the whole sum after the colon, so with no changed measure the table
    // is left out along with its sentence.
    html += changed == 0 ? "<p>No measure changed.</p>\n"
                         : fmt::format("<p>{} of {} measures changed:</p>\n", changed, page.measures.size()) +
                               measureTable(page, measureRows(page, true), true);
    // The unchanged measures, often the longer list, go into a collapsed element that the reader
    // can open.
    if (unchanged > 0) {
        html += fmt::format(
            "<details><summary>No change detected in {} measures (each at its family's level); \"detectable\" is the "
            "smallest change these fights would have found with 80% power</summary>\n{}</details>\n",
            unchanged, measureTable(page, measureRows(page, false), false));
    }
    return html;
}

// The outcomes and the durations side by side; the others across the page, as their labels are long.
std::string chartSection(const std::string& id, const std::string& title, const std::string& note) {
    const bool wide = id == "changed" || id == "sweep";
    return fmt::format("<section{}><h2>{}</h2><p class=\"note\">{}</p><div id=\"{}\" class=\"chart\"></div></section>\n",
                       wide ? " class=\"wide\"" : "", title, note, id);
}

const char* style = R"(
body { font-family: system-ui, sans-serif; color: #222; margin: 2em auto; max-width: 1100px; padding: 0 1em; }
h1 { font-size: 1.5em; margin-bottom: 0.2em; }
h2 { font-size: 1.15em; margin-top: 1.6em; }
p.note, ul.notes { color: #555; margin: 0.2em 0; }
ul.notes { padding-left: 1.2em; font-family: ui-monospace, monospace; font-size: 0.9em; }
table { border-collapse: collapse; margin: 0.6em 0; font-size: 0.92em; }
th, td { padding: 0.25em 0.7em; border-bottom: 1px solid #ddd; text-align: right; }
th:first-child, td:first-child { text-align: left; }
tr.changed td { background: #fff4e5; }
summary { cursor: pointer; color: #444; }
.charts { display: grid; grid-template-columns: repeat(auto-fit, minmax(460px, 1fr)); gap: 0 2em; }
.charts section.wide { grid-column: 1 / -1; }
p.note { overflow-wrap: anywhere; }
.chart-error { color: #b00020; border: 1px solid #b00020; padding: 1em; }
)";

// Draws every chart; the body's data-charts says when all are drawn or one failed.
const char* embedding = R"(
(function () {
  const body = document.body;
  const fail = (id, error) => {
    const place = document.getElementById(id);
    place.className = 'chart chart-error';
    place.textContent = 'This chart could not be drawn: ' + (error && error.message ? error.message : error);
    body.dataset.charts = 'failed';
  };
  window.addEventListener('error', () => { body.dataset.charts = 'failed'; });
  Promise.all(Object.keys(specs).map((id) =>
    vegaEmbed('#' + id, specs[id], {renderer: 'svg', actions: false}).catch((error) => fail(id, error))))
    .then(() => { if (body.dataset.charts !== 'failed') body.dataset.charts = 'drawn'; });
})();
)";

}  // namespace

std::string pageStyle() { return style; }

std::string chartScriptsHtml(const ChartScripts& scripts, const std::string& specs) {
    std::string html;
    // Order matters: Vega-Lite builds on Vega, and Vega-Embed uses both, so each script has to run
    // after the ones it needs.
    for (const std::string* script : {&scripts.vega, &scripts.vegaLite, &scripts.vegaEmbed}) {
        html += "<script>\n" + scriptSafe(*script) + "\n</script>\n";
    }
    // The specs are declared ahead of the embedding code in the same script, because that code
    // runs at once and reads them by this name.
    return html + "<script>\nconst specs = " + scriptSafe(specs) + ";\n" + embedding + "</script>\n";
}

std::string defaultChartsDirectory() { return KELVARO_CHARTS_DIR; }

// Expects the layout of the packages' build folders below the directory, and throws through
// readFile if one of the three scripts is absent.
ChartScripts loadChartScripts(const std::string& directory) {
    return {readFile(directory + "/vega/build/vega.min.js"), readFile(directory + "/vega-lite/build/vega-lite.min.js"),
            readFile(directory + "/vega-embed/build/vega-embed.min.js")};
}

// Gives the charts in the order they appear on the page. The first two are there for every
// comparison, the others when they have data; a measure that changed from a baseline of 0 does not
// count, as changedValues skips it.
std::vector<std::string> chartIds(const ComparisonPage& page) {
    std::vector<std::string> ids{"outcomes", "durations"};
    if (!changedValues(page).empty()) ids.push_back("changed");
    if (!page.sweep.empty()) ids.push_back("sweep");
    return ids;
}

// The fights the change moved most: how each moved, where its sides parted, the command that explains it.
std::string movedSection(const ComparisonPage& page) {
    if (page.movedHeading.empty()) return {};
    std::string html = "<h2>" + util::escapeHtml(page.movedHeading) + "</h2>\n";
    if (page.moved.empty()) return html;
    html += "<table class=\"moved\">\n<tr><th>fight</th><th>moved</th><th>where the two parted</th>"
            "<th>explained by</th></tr>\n";
    for (const auto& fight : page.moved) {
        html += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td><code>{}</code></td></tr>\n", fight.fight,
                            util::escapeHtml(fight.moved), util::escapeHtml(fight.parting), util::escapeHtml(fight.command));
    }
    return html + "</table>\n";
}

std::string comparisonPageHtml(const ComparisonPage& page, const ChartScripts& scripts) {
    std::string html = fmt::format(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>{0}</title>\n"
        "<style>{1}</style>\n</head>\n<body data-charts=\"pending\">\n<h1>{0}</h1>\n",
        util::escapeHtml(page.title), style);
    if (!page.notes.empty()) {
        html += "<ul class=\"notes\">\n";
        for (const auto& note : page.notes) html += "<li>" + util::escapeHtml(note) + "</li>\n";
        html += "</ul>\n";
    }
    html += tables(page);
    html += movedSection(page);
    html += "<div class=\"charts\">\n";
    const auto ids = chartIds(page);
    for (const auto& id : ids) {
        if (id == "outcomes") {
            html += chartSection(id, "Outcomes", "Share of fights on each side, with 95% intervals.");
        } else if (id == "durations") {
            html += chartSection(id, "Fight durations", "Both sides' distributions, overlaid.");
        } else if (id == "changed") {
            html += chartSection(id, "Measures that changed", "Change from the baseline, with its 95% interval.");
        } else {
            html += chartSection(id, "Sweep", "At each value of " + util::escapeHtml(page.sweepParameter) + ": " +
                                                  util::escapeHtml(page.sweepMeasure) + ", with 95% intervals.");
        }
    }
    html += "</div>\n";
    html += chartScriptsHtml(scripts, specs(page).dump());
    html += "</body>\n</html>\n";
    return html;
}

void writeComparisonPage(const std::string& path, const ComparisonPage& page, const ChartScripts& scripts) {
    std::ofstream out(path, std::ios::binary);
    out << comparisonPageHtml(page, scripts);
    // A stream that failed to open ignores what is written to it and stays failed, so one check
    // after writing covers both a bad path and a failed write.
    if (!out) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace arena
