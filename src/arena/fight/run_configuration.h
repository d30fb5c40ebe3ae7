// What one run of fights is: its content (folder, overrides, hash), seed, skills, world, time
// limit, how many fights and which shard of them, which are saved as replays, the step and the
// draw algorithm, and for a side of a comparison which side of which comparison. Records
// headers, replay files, reports and the messages between the arena's processes are all written
// from this one record.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "arena/fight/fight_range.h"
#include "content/overrides.h"
#include "sim/fixed_step.h"
#include "services/random.h"
#include "sim/replay.h"

namespace arena {

// The fights of a run saved as replay files: chosen ones to files of their own, or every one
// into a folder.
struct SavedFights {
    std::map<int, std::string> files;  // fight index to replay file
    std::string directory;             // a replay file for every fight when not empty

    [[nodiscard]] bool any() const { return !files.empty() || !directory.empty(); }
    bool operator==(const SavedFights&) const = default;
};

struct WorldSize {
    int width = 0;
    int height = 0;

    bool operator==(const WorldSize&) const = default;
};

// Which side of which comparison a run's fights are, so that a merge puts the comparison together.
struct ComparisonSide {
    std::string side;                 // "baseline", "candidate", "candidate-K"
    std::string primary;              // --primary's short name, empty without one
    std::string sweep;                // FILE:POINTER of a sweep, empty without one
    std::vector<std::string> values;  // the sweep's values, as given

    bool operator==(const ComparisonSide&) const = default;
};

struct RunConfiguration {
    std::string assetsDirectory = "assets";
    std::vector<overrides::Override> overrides;  // --set, in the order given
    std::string contentHash;                     // of the content with its overrides, once loaded
    std::uint32_t seed = 1;
    float skillA = 0;
    float skillB = 0;
    WorldSize world;  // 0x0: the configuration's, until the content is loaded
    double timeLimitSeconds = 600;
    int fights = 100;  // of the whole run, every shard together
    Shard shard;
    SavedFights saved;
    int stepsPerSecond = sim::stepsPerSecond;
    std::string drawAlgorithm{rng::drawAlgorithm};
    std::optional<ComparisonSide> comparison;

    [[nodiscard]] bool worldGiven() const { return world.width > 0; }
    // The shard's fights.
    [[nodiscard]] FightRange range() const { return shardRange(fights, shard); }
    // "FILE:POINTER=VALUE" each, as files and reports write them.
    [[nodiscard]] std::vector<std::string> overrideTexts() const;

    bool operator==(const RunConfiguration&) const = default;
};

// The replay file of fight `index` of the run, its narration to come.
sim::Replay replayOf(const RunConfiguration& run, int index);

}  // namespace arena
