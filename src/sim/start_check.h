// Everything the game reads, checked before its window opens: the content checker, with the cave
// generator tried once on the configuration. kelvaro-check runs the same, so the two never disagree.
#pragma once

#include <string>
#include <vector>

#include "content/json_checks.h"

namespace init {

// Every problem of the tree under `assetsDirectory`, one per fault; none when the game can start.
std::vector<content_check::Problem> checkBeforeStart(const std::string& assetsDirectory);

}  // namespace init
