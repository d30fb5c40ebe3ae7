/*
 * Turns the goal-first path back into walking order, adds the search picture, and both prints and
 * returns the text.
 */
#include "pathfinding/print_result.h"

#include <iostream>

std::string print_result(const std::vector<fudge::Coord>& path, fudge::JumpPointMap<double>& searched) {
    std::cout << "--------------------\n";
    std::string text;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        text += searched.node(*it).to_string() + "\n";
    }
    text += searched.to_string() + "\n";
    std::cout << text;
    return text;
}
