// Runs the arena tool in the test's process and hands back its status, report and messages.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "arena/commands/arena_tool.h"

namespace testsupport {

inline int runTool(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
    std::ostringstream outStream;
    std::ostringstream errStream;
    const int status = arena::runArenaTool(arguments, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return status;
}

}  // namespace testsupport
