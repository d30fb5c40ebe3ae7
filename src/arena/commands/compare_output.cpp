#include "arena/commands/compare_output.h"

#include <algorithm>

#include <fmt/format.h>

#include "arena/report/comparison_page.h"
#include "arena/report/statistics.h"

namespace arena {
namespace {

ComparisonHeading headingOf(const FinishedComparison& f) {
    return {*f.baseline, *f.candidate, f.sequential ? "" : partOf(*f.baseline, f.range)};
}

}  // namespace

ComparisonDesign designOf(const std::string& primary, const std::optional<SequentialOutcome>& sequential) {
    ComparisonDesign design;
    if (!primary.empty()) design.primary = measureShortNamed(primary);
    design.sequential = sequential;
    return design;
}

std::vector<const Measure*> sweepMeasures(const std::string& primary) {
    if (!primary.empty()) return {measureShortNamed(primary)};
    return {&measureKeyed("duration_seconds"), &measureKeyed("wins_a")};
}

bool printComparison(const FinishedComparison& f, const std::optional<ChartScripts>& charts,
                     const std::string& pagePath, std::ostream& out) {
    const ComparisonHeading heading = headingOf(f);
    const Comparison comparison =
        compare(*f.baselineSamples, *f.candidateSamples, f.range.size(), f.paired, designOf(f.primary, f.sequential));
    // The page first: a comparison whose page fails prints no report.
    if (charts) {
        ComparisonPage page = comparisonPage(heading, comparison, *f.baselineSamples, *f.candidateSamples);
        if (f.sweep) addSweep(page, f.sweep->parameter, *sweepMeasures(f.primary).front(), f.rows);
        if (f.mostMoved) addMostMoved(page, *f.mostMoved);
        writeComparisonPage(pagePath, page, *charts);
    }
    if (f.sequential) out << formatSequential(*f.sequential);
    if (f.sweep) {
        out << formatSweep(f.sweep->parameter, sweepMeasures(f.primary), f.rows);
        out << "At the last value, " << f.sweep->values.back() << ":\n";
    }
    out << formatComparison(heading, comparison);
    if (f.mostMoved) out << "\n" << formatMostMoved(*f.mostMoved);
    // A sequential run was designed to decide on its primary measure, so its verdict is the run's
    // answer: counting the other families too would add their level to the test's alpha.
    if (f.sequential) return f.sequential->verdict == stats::Verdict::CHANGED;
    return comparison.changedCount() > 0 ||
           std::any_of(f.rows.begin(), f.rows.end(), [](const SweepRow& r) { return r.comparison.changedCount() > 0; });
}

}  // namespace arena
