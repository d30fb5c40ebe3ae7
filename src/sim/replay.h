// Replay files: one arena fight's seeds, the options that shape it, a hash of the content
// it ran on and its narration in plain text, so the game and the tests can play it again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events.h"
#include "services/random.h"

namespace init {
class ContentSource;
}  // namespace init

namespace sim {

constexpr int replayFormatVersion = 1;

struct ReplayLine {
    int step = 0;  // fixed steps since the fight started, the line's simulated time
    std::string text;

    bool operator==(const ReplayLine&) const = default;
};

// Where this fight parted from another of its seed under other content, as a comparison of
// their random draws found it: the first draw that came out otherwise and what parted it.
struct ReplayParting {
    int step = 0;             // the step of that draw
    std::optional<int> turn;  // fighters' turns begun by then, when known
    std::string draw;         // what the draw decided, each way
    std::string value;        // the content value whose change made it: "FILE:POINTER 0.2 → 0.4"; empty when none did

    bool operator==(const ReplayParting&) const = default;
};

struct Replay {
    int version = replayFormatVersion;
    std::uint32_t runSeed = 0;
    int fightIndex = 0;
    int worldWidth = 0;
    int worldHeight = 0;
    float skillA = 0;
    float skillB = 0;
    double timeLimitSeconds = 600;
    std::string assetsDirectory;
    std::string contentHash;  // contentHash() of the assets the fight ran on (files of before: the bytes hash)
    // Content overrides of the run, "FILE:POINTER=VALUE" each; written only when there are some.
    std::vector<std::string> overrides;
    // The draws the fight was made with (rng::drawAlgorithm): another's give other fights from the
    // same seeds. A file that names none was made with this build's.
    std::string drawAlgorithm{rng::drawAlgorithm};
    std::optional<ReplayParting> parting;  // written only when there is one
    std::vector<ReplayLine> lines;

    bool operator==(const Replay&) const = default;
};

// Throws std::runtime_error naming `path` and the key at fault; a folder, or a file larger than
// maximumReplayBytes, is refused before it is read.
Replay readReplay(const std::string& path);
// The document of a replay file; `path` is only named in the messages.
Replay parseReplay(std::string_view text, const std::string& path);
// Throws naming `path` for a replay larger than maximumReplayBytes, leaving no file.
void writeReplay(const std::string& path, const Replay& replay);
std::string replayAsJson(const Replay& replay);

// Makes the replay's content overrides the active ones, to be set before the content is loaded
// and hashed; one that does not fit the content under `assetsDirectory` throws naming `path`
// and the key.
void activateOverrides(const Replay& replay, const std::string& assetsDirectory, const std::string& path);

// Who the content is, as 16 hex digits of FNV-1a 64: over what config.json and then every content
// file in load order mean (their parsed values written out one way, so line endings, a byte-order
// mark, spacing and the order of keys make no difference; a file that does not parse counts by
// its bytes; an optional file only when it is there), then over the source's content overrides
// (none: the files alone). `bytesHash` is the same over the files' bytes, the hash that files
// written before recorded. Throws naming a file that could not be read.
struct ContentIdentity {
    std::string hash;
    std::string bytesHash;

    // Whether a recorded hash names this content: the one written now, or the one of before.
    [[nodiscard]] bool names(const std::string& recorded) const { return recorded == hash || recorded == bytesHash; }
};
ContentIdentity contentIdentity(const init::ContentSource& source);
// The same for the content under `assetsDirectory` with the active overrides.
ContentIdentity contentIdentity(const std::string& assetsDirectory);
// The hash written into replays and records files: contentIdentity().hash.
std::string contentHash(const init::ContentSource& source);
std::string contentHash(const std::string& assetsDirectory);

// A narration line as the saved log writes it: colour tags gone, line breaks as spaces.
std::string plainText(const std::string& taggedText);

// "12.50 s" for a step count.
std::string stepTime(int step);

// The seed of fight `index` of a run seeded with `runSeed`.
std::uint32_t fightSeed(std::uint32_t runSeed, int index);

// Builds the replay's fighters in the prepared world and unpauses: the arena's way.
void startFight(std::uint32_t runSeed, int index, float skillA, float skillB);
// A fighter is dead, or `timeLimitSeconds` of steps have run.
bool fightOver(int steps, double timeLimitSeconds);
int timeLimitSteps(double seconds);

// Records every narration line with the step it came in, while it lives.
class NarrationCapture {
public:
    NarrationCapture();
    ~NarrationCapture();
    NarrationCapture(const NarrationCapture&) = delete;
    NarrationCapture& operator=(const NarrationCapture&) = delete;

    void setStep(int step) { step_ = step; }
    [[nodiscard]] const std::vector<ReplayLine>& lines() const { return lines_; }
    void onNarration(const event::NarrationEvent& line);

private:
    int step_ = 0;
    std::vector<ReplayLine> lines_;
};

}  // namespace sim
