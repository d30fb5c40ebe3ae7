// Replay files: one arena fight's seeds, the options that shape it, a hash of the content
// it ran on and its narration in plain text, so the game and the tests can play it again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events.h"

namespace sim {

constexpr int replayFormatVersion = 1;

struct ReplayLine {
    int step = 0;  // fixed steps since the fight started, the line's simulated time
    std::string text;

    bool operator==(const ReplayLine&) const = default;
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
    std::string contentHash;  // contentHash() of the assets the fight ran on
    // Content overrides of the run, "FILE:POINTER=VALUE" each; written only when there are some.
    std::vector<std::string> overrides;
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

// FNV-1a 64 over the bytes of config.json and then every content file in load order (an
// optional file only when it is there), then over the active content overrides (none: the hash of the files alone), as 16 hex digits;
// reads the configuration itself to find the language.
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

// Compares narration as it comes with the replay's lines and says how it stands.
class ReplayCheck {
public:
    explicit ReplayCheck(std::vector<ReplayLine> expected, bool contentMatches = true);

    // Feeds one line; true when the status changed with it.
    bool see(const ReplayLine& line);
    // The fight ended; a missing line is a divergence. True when the status changed.
    bool finish();

    [[nodiscard]] bool diverged() const { return divergedAt_.has_value(); }
    [[nodiscard]] bool finished() const { return finished_; }
    // "Replay: matching" or "Replay: diverged at line 57 (12.50 s)"; once the fight is over, with
    // every line it played: ", fight over after 99 lines", and "(the recording has 87)" when that differs.
    [[nodiscard]] std::string status() const;
    // Expected and played line at the divergence, empty when matching.
    [[nodiscard]] std::string expectedLine() const { return expectedText_; }
    [[nodiscard]] std::string playedLine() const { return playedText_; }

private:
    void divergeAt(std::size_t index, int step, std::string played);

    std::vector<ReplayLine> expected_;
    bool contentMatches_;
    std::size_t seen_ = 0;    // lines compared, up to the first that differed
    std::size_t played_ = 0;  // every line the fight played
    bool finished_ = false;
    std::optional<std::size_t> divergedAt_;
    int divergedStep_ = 0;
    std::string expectedText_;
    std::string playedText_;
};

}  // namespace sim
