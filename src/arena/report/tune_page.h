// The tuning page: one self-contained HTML file with each parameter's path and the distance to
// the targets against the fights spent, each target's response around the result with its
// intervals, the result, the check on fresh fights and what else the tuned content changed,
// its charts drawn by the charting library the comparison page inlines.
#pragma once

#include <string>
#include <vector>

#include "arena/report/comparison.h"
#include "arena/report/html_page.h"
#include "arena/report/tune_report.h"

namespace arena {

// The page's ids of its charts, in the order they appear: "paths", "distance", then
// "response-T-P" for target T and parameter P (from 1).
std::vector<std::string> tuneChartIds(const TuneReport& report);

std::string tunePageHtml(const TuneReport& report, const Comparison& comparison, const ChartScripts& scripts);
void writeTunePage(const std::string& path, const TuneReport& report, const Comparison& comparison,
                   const ChartScripts& scripts);

}  // namespace arena
