// A few fights of a configuration run again in this process with their draws traced: its
// content loaded here and its world built once, put back before each fight.
#pragma once

#include <vector>

#include "arena/evaluation/loaded_run.h"
#include "arena/fight/traced_fight.h"

namespace arena {

// `run` described; the fights in the order given. Content errors throw naming the file.
std::vector<TracedFight> traceFights(const LoadedRun& run, const std::vector<int>& indexes);

}  // namespace arena
