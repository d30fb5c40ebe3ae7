// Grid coordinates of the search library: first = x (column), second = y (row).
#pragma once

#include <utility>

namespace fudge {

using Coord = std::pair<int, int>;
using NodeType = Coord;

}  // namespace fudge
