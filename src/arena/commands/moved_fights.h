// The fights a change moved most, found in a comparison's samples and run again on both sides
// in this process with their draws traced: what `compare --top` names and `explain` explains.
#pragma once

#include <string>
#include <vector>

#include "arena/commands/compare_sides.h"
#include "arena/report/explanation.h"

namespace arena {

// --primary's measure, or the fight duration.
const Measure& rankingMeasure(const std::string& primary);

// Each fight of `indexes` on both sides, traced, with where they parted.
std::vector<ExplainedFight> traceBothSides(const SideRun& baseline, const SideRun& candidate,
                                           const std::vector<int>& indexes);

// The `top` fights of `range` the change moved most on --primary's measure (`primary`), each
// with its parting draw in a line and the explain command that shows it.
MostMovedFights nameMostMoved(const SideRun& baseline, const SideRun& candidate, const std::string& primary,
                              FightRange range, int top);

}  // namespace arena
