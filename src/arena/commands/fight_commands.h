// The command lines that show one fight of a comparison again: a plain run that saves it from
// either side, the window playing both side by side, and explain for it.
#pragma once

#include <string>
#include <vector>

#include "arena/fight/run_configuration.h"

namespace arena {

// The two sides of a comparison, described.
struct FightSides {
    RunConfiguration baseline;
    RunConfiguration candidate;
    std::string primary;  // --primary's short name, or empty
};

// The side's own overrides set its world (so --world may not).
bool setsWorld(const RunConfiguration& side);

// A word as a POSIX shell reads it back, quoted when it needs to be.
std::string shellWord(const std::string& word);

// `kelvaro-arena --fights N+1 --seed S ... --save-fight N PATH`, the side's content and settings.
// The world is always named (--world), unless the candidate's overrides set it.
std::string saveFightCommand(const RunConfiguration& side, bool worldNamed, int index, const std::string& path);
// Saving fight `index` of both sides as `a` and `b`, then `kelvaro --replay a --beside b`.
std::vector<std::string> watchCommands(const FightSides& sides, int index, const std::string& a, const std::string& b);
// `kelvaro-arena explain ... --fight N`.
std::string explainCommand(const FightSides& sides, int index);

}  // namespace arena
