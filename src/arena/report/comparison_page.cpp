#include "arena/report/comparison_page.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "kelvaro_stats/intervals.h"

namespace arena {
namespace {

// The outcome shares of one side, with their intervals, by the chart's names of the outcomes.
void addShares(ComparisonPage& page, const std::string& sideName, const SideSamples& samples, int fights) {
    for (const auto& [outcome, key] : {std::pair{"side A wins", "wins_a"}, std::pair{"side B wins", "wins_b"},
                                       std::pair{"draws", "draws"}}) {
        const Measure& measure = measureKeyed(key);
        const stats::Interval i = intervalOver(measure, samples.values(measure, fights), {});
        page.shares.push_back({outcome, sideName, i.estimate, i.low, i.high});
    }
}

// How the measures were decided: the sequential verdict, then the families and their levels.
std::string decisionText(const Comparison& c) {
    std::string text;
    if (c.sequential) {
        const SequentialOutcome& s = *c.sequential;
        text = fmt::format("The primary measure, {}, is decided by the sequential test: {}. ", s.measure->label,
                           sequentialSummary(s));
    }
    std::vector<std::string> families;
    for (const MeasureFamily& f : c.families) {
        if (f.name != sequentialFamily) families.push_back(fmt::format("{} ({} measures, level {:.4g})", f.name, f.measures, f.level));
    }
    return text + fmt::format("95% intervals, each measure's own. {}he families share the level {}: {}; a measure changed "
                              "when its p-value, adjusted by Holm's method within its family, is at most the family's level.",
                              c.sequential ? "The other measures' f" : "T", c.alpha, fmt::join(families, ", "));
}

}  // namespace

ComparisonPage comparisonPage(const ComparisonHeading& heading, const Comparison& comparison,
                              const SideSamples& baseline, const SideSamples& candidate) {
    ComparisonPage page;
    page.notes.push_back(fmt::format("{} fights a side, {}; world {}x{}, time limit {} s", comparison.fights,
                                     comparison.paired ? "paired by seed" : "independent sides",
                                     heading.baseline.world.width, heading.baseline.world.height,
                                     heading.baseline.timeLimitSeconds));
    for (const auto& [label, side] : {std::pair{"baseline", &heading.baseline}, std::pair{"candidate", &heading.candidate}}) {
        std::string note = fmt::format("{}: content {}, seed {}, skill A {}, skill B {}", label, side->assetsDirectory,
                                       side->seed, side->skillA, side->skillB);
        for (const auto& text : side->overrideTexts()) note += ", --set " + text;
        page.notes.push_back(note);
    }
    page.decision = decisionText(comparison);
    for (const auto& m : comparison.measures) {
        const auto& d = m.difference;
        page.measures.push_back({m.measure->label, d.baseline, d.candidate, d.estimate, d.low, d.high, m.adjustedP, m.changed,
                                 m.family, m.detectable,
                                 m.sequential ? "sequential: " + sequentialVerdict(*comparison.sequential) : ""});
    }
    addShares(page, page.baselineName, baseline, comparison.fights);
    addShares(page, page.candidateName, candidate, comparison.fights);
    const Measure& duration = measureKeyed("duration_seconds");
    page.baselineDurations = baseline.values(duration, comparison.fights);
    page.candidateDurations = candidate.values(duration, comparison.fights);
    return page;
}

void addSweep(ComparisonPage& page, const std::string& parameter, const Measure& measure,
              const std::vector<SweepRow>& rows) {
    page.sweepParameter = parameter;
    page.sweepMeasure = measure.label + ", candidate minus baseline";
    for (const auto& row : rows) {
        const auto value = nlohmann::json::parse(row.value, nullptr, false);
        const MeasureComparison* m = row.comparison.find(measure);
        if (!value.is_number() || m == nullptr) continue;  // a curve only over numbers
        page.sweep.push_back({value.get<double>(), m->difference.estimate, m->difference.low, m->difference.high});
    }
}

void addMostMoved(ComparisonPage& page, const MostMovedFights& most) {
    const auto among = fmt::format("{}-{}", most.range.begin, most.range.end - 1);
    page.movedHeading = most.fights.empty()
                            ? fmt::format("No fight of {} came out otherwise on {}", among, most.measure->label)
                            : fmt::format("The fights of {} the change moved most on {}", among, most.measure->label);
    for (const NamedFight& fight : most.fights) {
        page.moved.push_back({fight.moved.index, movedText(*most.measure, fight.moved), fight.parting, fight.command});
    }
}

}  // namespace arena
