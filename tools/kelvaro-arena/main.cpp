// kelvaro-arena: batch fights between the starting population's two fighters, headless,
// with statistics for tuning the combat model. `kelvaro-arena --help` lists the options.
#include <iostream>
#include <string>
#include <vector>

#include "arena/commands/arena_tool.h"

int main(int argc, char** argv) {
    return arena::runArenaTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
