/*
 * Replays saved fights and compares their narration with the text stored in each file. A file
 * supplies the assets directory, the settings for the session and the expected lines; the fight is
 * then simulated anew without a display while its narration is captured. Replays share the
 * simulation's globals and run one after another under a single guard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "sim/replay.h"
#include "sim/replay_session.h"
#include "sim/simulation.h"
#include "support/simulation_guard.h"

namespace {

namespace fs = std::filesystem;

// Fights saved by scripts/regenerate-golden; a change of their narration is a change of
// the combat model, to be reviewed and then regenerated on purpose.
const fs::path goldenFolder = "tests/sim/golden";

std::vector<fs::path> goldenFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(goldenFolder)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting keeps the order of the runs the same on every
    // machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Plays the file headless as the game's replay mode does, narration captured step by step.
std::vector<sim::ReplayLine> replayHeadless(const sim::Replay& replay) {
    sim::initSimulation(replay.assetsDirectory, 0);
    sim::ReplaySession session(replay, sim::contentHash(replay.assetsDirectory));
    // The world size comes from the replay, so it has to be applied before the world is generated.
    session.applyWorldSize();
    sim::generateWorld();
    // Capturing starts after world generation and before the fight, so only lines of the fight
    // itself are compared.
    sim::NarrationCapture narration;
    session.startFight();
    while (!session.finished()) {
        // Set before the step runs, so lines narrated during it carry its number, counted from 1.
        narration.setStep(session.steps() + 1);
        session.step();
    }
    EXPECT_FALSE(session.check().diverged()) << session.check().status();
    return narration.lines();
}

TEST(GoldenFights, EachSavedFightPlaysAgainLineForLine) {
    testsupport::SimulationGuard guard;
    const auto level = spdlog::get_level();
    spdlog::set_level(spdlog::level::off);
    const auto files = goldenFiles();
    // Without this check an empty folder would let the test pass without comparing anything.
    ASSERT_GE(files.size(), 2u) << "no golden fights under " << goldenFolder;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const auto replay = sim::readReplay(file.string());
        const auto played = replayHeadless(replay);
        const auto& expected = replay.lines;
        // Stops at the first difference or at the end of the shorter list. If the replay ends
        // early, wrong points to the first line that was not played, and the message says
        // "nothing".
        const auto [wrong, _] = std::mismatch(expected.begin(), expected.end(), played.begin(), played.end());
        if (wrong != expected.end()) {
            const auto at = static_cast<std::size_t>(wrong - expected.begin());
            ADD_FAILURE() << "line " << at + 1 << " (" << sim::stepTime(wrong->step) << ") expected \"" << wrong->text
                          << "\", played "
                          << (at < played.size() ? "\"" + played[at].text + "\" at " + sim::stepTime(played[at].step)
                                                 : std::string("nothing"));
        }
        // Catches lines played beyond the expected end, which the mismatch above does not report.
        EXPECT_EQ(played.size(), expected.size());
    }
    spdlog::set_level(level);
}

}  // namespace
