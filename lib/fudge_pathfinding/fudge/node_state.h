// Search state of one grid node; also selects its character in the debug picture.
#pragma once

namespace fudge {

enum class NodeState : unsigned {
    unexplored = 0,
    open = 1,
    closed = 2,
    result = 3,
    start = 4,
    goal = 5,
    reserved_1 = 6,
    reserved_2 = 7,
};

}  // namespace fudge
