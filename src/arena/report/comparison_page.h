// The comparison page's data from a comparison and both sides' fights: notes on the run, every
// measure, each side's outcome shares with their intervals, the durations, and a sweep's curve.
#pragma once

#include <string>
#include <vector>

#include "arena/report/comparison.h"
#include "arena/report/explanation.h"
#include "arena/report/html_page.h"

namespace arena {

ComparisonPage comparisonPage(const ComparisonHeading& heading, const Comparison& comparison,
                              const SideSamples& baseline, const SideSamples& candidate);

// The curve of `measure` over a sweep's rows; a value that is not a number leaves no point.
void addSweep(ComparisonPage& page, const std::string& parameter, const Measure& measure,
              const std::vector<SweepRow>& rows);

// The fights the change moved most, each with its parting draw and the command that explains it.
void addMostMoved(ComparisonPage& page, const MostMovedFights& most);

}  // namespace arena
