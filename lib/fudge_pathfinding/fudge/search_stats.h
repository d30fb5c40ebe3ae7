// Counters of one search, for diagnosis and benchmarks.
#pragma once

#include <sstream>
#include <string>

namespace fudge {

struct SearchStats {
    int nodes_opened = 0;
    int nodes_closed = 0;
    int nodes_reopened = 0;
    int nodes_priority_increased = 0;

    // Gives one counter per line, indented by two spaces. The last line also ends with a newline,
    // so the caller need not add one, and reopened nodes come after priority increases, unlike the
    // field order.
    [[nodiscard]] std::string to_string() const {
        std::ostringstream out;
        out << "  nodes opened:" << nodes_opened << "\n"
            << "  nodes closed:" << nodes_closed << "\n"
            << "  nodes priority increased:" << nodes_priority_increased << "\n"
            << "  nodes reopened:" << nodes_reopened << "\n";
        return out.str();
    }
};

}  // namespace fudge
