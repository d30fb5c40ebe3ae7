// The comparison page: one self-contained HTML file, from plain data, with a table of the measures
// and charts drawn by the charting library that scripts/setup installs, inlined so it opens offline.
#pragma once

#include <limits>
#include <string>
#include <vector>

namespace arena {

// One measure compared: its value on each side, the difference (candidate minus baseline) with
// its 95% interval, the p-value after the correction within its family, and the smallest change
// the fights could have detected (NaN: no spread to judge by); a sequential verdict replaces the
// p-value of the measure it decided.
struct PageMeasure {
    std::string name;
    double baseline = 0;
    double candidate = 0;
    double difference = 0;
    double low = 0;
    double high = 0;
    double adjustedP = 1;
    bool changed = false;
    std::string family;
    double detectable = std::numeric_limits<double>::quiet_NaN();
    std::string verdict;
};

// One outcome's share of one side's fights, with its interval, as fractions.
struct PageShare {
    std::string outcome;
    std::string side;  // the page's baseline or candidate name
    double share = 0;
    double low = 0;
    double high = 0;
};

// The primary measure at one value of a swept content value.
struct PageSweepPoint {
    double value = 0;
    double estimate = 0;
    double low = 0;
    double high = 0;
};

// A fight the change moved most: how, the draw where its two sides parted, and the command that explains it.
struct PageMovedFight {
    int fight = 0;
    std::string moved;
    std::string parting;
    std::string command;
};

struct ComparisonPage {
    std::string title = "Kelvaro arena: baseline against candidate";
    std::vector<std::string> notes;  // lines under the title: the run, the content, the overrides, the families
    std::string decision;  // how the measures were decided, above the table
    std::string baselineName = "baseline";
    std::string candidateName = "candidate";
    std::vector<PageMeasure> measures;  // in the order to show: the changed ones first
    std::vector<PageShare> shares;
    std::vector<double> baselineDurations;  // simulated seconds, one per fight
    std::vector<double> candidateDurations;
    std::string sweepParameter;  // "FILE:POINTER"
    std::string sweepMeasure;
    std::vector<PageSweepPoint> sweep;  // no sweep section when empty
    std::string movedHeading;  // no section of the fights moved most when empty
    std::vector<PageMovedFight> moved;
};

// The charting library's three builds, read from the folder scripts/setup unpacks them into.
struct ChartScripts {
    std::string vega;
    std::string vegaLite;
    std::string vegaEmbed;
};
std::string defaultChartsDirectory();
// Throws std::runtime_error naming the missing file and scripts/setup.
ChartScripts loadChartScripts(const std::string& directory = defaultChartsDirectory());

// The page's ids of its charts, in the order they appear (the sweep's only when there is one).
std::vector<std::string> chartIds(const ComparisonPage& page);

// What every page of the arena shares: its style sheet, and the charting library inlined with the
// script that draws each chart of `specs` (a JSON object from a chart's id to its Vega-Lite description)
// into the element of that id, setting the body's data-charts as below.
std::string pageStyle();
std::string chartScriptsHtml(const ChartScripts& scripts, const std::string& specs);

// The whole page. When every chart is drawn the body's data-charts attribute turns to "drawn";
// a chart that fails shows its error in its place and the attribute turns to "failed".
std::string comparisonPageHtml(const ComparisonPage& page, const ChartScripts& scripts);
void writeComparisonPage(const std::string& path, const ComparisonPage& page, const ChartScripts& scripts);

}  // namespace arena
