// What one configuration of fights is (content, overrides, seed, skills, world, time limit),
// its records header worked out and checked, and its content loaded into this process with a
// function that runs one of its fights from that prepared state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arena/fight/replay_writer.h"
#include "arena/transport/records_file.h"
#include "arena/transport/workers.h"
#include "content/overrides.h"

namespace arena {

struct RunSpec {
    int fights = 100;  // of the whole run, every shard together
    std::uint32_t seed = 1;
    float skillA = 0;
    float skillB = 0;
    std::optional<int> worldWidth;  // the configuration's world size when absent
    std::optional<int> worldHeight;
    std::string assetsDirectory = "assets";
    double timeLimitSeconds = 600;
    std::vector<overrides::Override> overrides;  // --set, in the order given
    Shard shard;
    SavedFights saved;
};

// The world's width and height, from the runSpec or the configuration with the runSpec's overrides,
// checked by the game's own world-size check and against what a replay holds. Throws naming the
// option or the file at fault.
std::pair<int, int> worldOf(const RunSpec& runSpec);

// The world resolved (from the runSpec or the configuration) and checked by the game's own
// world-size check and against what a replay holds, and the content hashed, with the runSpec's
// overrides in force. Throws naming the option or the file at fault.
RecordsHeader describeRun(const RunSpec& runSpec);

// Loads the content into this process and builds the world, then gives the function that
// runs one fight from that prepared state (saving its replay when asked). Every process
// that runs fights calls it, with the runSpec's overrides in force (overrides::Scope).
FightFunction prepareFights(const RunSpec& runSpec, const RecordsHeader& header);

}  // namespace arena
