// The sensitivity page: one self-contained HTML file with a tornado chart per measure (each
// value's effect per +10% as a bar with its 95% interval, the values with no effect found as the
// band they were bounded within), the ranking as a table and the lines for tune, drawn by the
// charting library the other pages inline.
#pragma once

#include <string>
#include <vector>

#include "arena/report/html_page.h"
#include "arena/report/sensitivity_report.h"

namespace arena {

// The values a tornado chart shows at most, the largest effects first.
constexpr int tornadoValues = 40;

// "tornado-1", "tornado-2", ...: one a measure, in the report's order.
std::vector<std::string> sensitivityChartIds(const SensitivityReport& report);

std::string sensitivityPageHtml(const SensitivityReport& report, const ChartScripts& scripts);
void writeSensitivityPage(const std::string& path, const SensitivityReport& report, const ChartScripts& scripts);

}  // namespace arena
