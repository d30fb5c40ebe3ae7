// What a comparison prints and draws, from a run or from merged records alike: the sequential
// verdict, a sweep's rows, the comparison table, and the page.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "arena/commands/options.h"
#include "arena/report/comparison.h"
#include "arena/report/explanation.h"
#include "arena/report/html_page.h"
#include "arena/transport/ledger.h"
#include "arena/transport/records_file.h"

namespace arena {

// The exit status of --fail-on-change when a measure changed.
constexpr int exitChanged = 3;

struct FinishedComparison {
    const RunConfiguration* baseline = nullptr;
    const RunConfiguration* candidate = nullptr;  // the last one of a sweep
    const SideSamples* baselineSamples = nullptr;
    const SideSamples* candidateSamples = nullptr;
    FightRange range;
    bool paired = false;
    std::string primary;
    std::optional<Sweep> sweep;
    std::vector<SweepRow> rows;
    std::optional<SequentialOutcome> sequential;
    std::optional<MostMovedFights> mostMoved;  // named at the end, with --top K
};

// How a comparison's measures are decided: `primary` a measure's short name or empty,
// with the sequential test's outcome when --until-decided gave one.
ComparisonDesign designOf(const std::string& primary, const std::optional<SequentialOutcome>& sequential = {});

// The primary measures of a sweep's rows: --primary's, or duration and side A's wins.
std::vector<const Measure*> sweepMeasures(const std::string& primary);

// Prints the comparison and writes the page when `charts` are given; true when a measure changed
// (the primary's sequential verdict among them), which is what --fail-on-change acts on.
bool printComparison(const FinishedComparison& finished, const std::optional<ChartScripts>& charts,
                     const std::string& pagePath, std::ostream& out);

}  // namespace arena
