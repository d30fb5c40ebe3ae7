// What the arena refuses in a configuration's overrides before any fight (exit 2, naming the
// option): what the content checker finds, a value the arena does not read (with what to use
// instead), and a world the overrides make larger than the arena runs.
#pragma once

#include <string>
#include <vector>

#include "arena/evaluation/loaded_run.h"

namespace arena {

std::vector<std::string> overrideFaults(const LoadedRun& loaded);

}  // namespace arena
