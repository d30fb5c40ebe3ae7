#include "pathfinding/print_result.h"

#include "content/logging.h"

std::string print_result(const std::vector<fudge::Coord>& path, fudge::JumpPointMap<double>& searched) {
    std::string text;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        text += searched.node(*it).to_string() + "\n";
    }
    text += searched.to_string() + "\n";
    init::writeReport("--------------------\n" + text);
    return text;
}
