// Diagnostic report of a finished search: the path's nodes from the start side, then the search picture.
#pragma once

#include <string>
#include <vector>

#include <fudge/jump_point_map.h>

// Writes the report to standard output, or into the log file when the log goes to one, and returns it.
std::string print_result(const std::vector<fudge::Coord>& path, fudge::JumpPointMap<double>& searched);
