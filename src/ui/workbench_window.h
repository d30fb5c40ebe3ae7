// The Workbench window: while the content is watched, each accepted change is compared with the
// content before it over many seeded fights in the arena's processes; the window shows how far
// the comparison is, then its verdict and the measures that moved most, as the arena prints them,
// and a button that plays the fight the change moved most.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gui::workbench {

enum class Phase { COMPARING, DECIDED, FAILED };

// The fight of the comparison whose duration the change moved most.
struct MovedFight {
    std::uint32_t runSeed = 0;
    int index = 0;
    double secondsBefore = 0;
    double secondsAfter = 0;
};

struct View {
    Phase phase = Phase::COMPARING;
    std::string change;  // what changed, as the log said it
    std::string note;    // e.g. that the comparison before was cancelled
    int fightsDone = 0;  // both sides together
    int fightsAtMost = 0;
    std::vector<std::string> verdict;  // the sequential test's lines
    std::string tableTitle;            // "Changed (3 of 137 measures)"
    std::vector<std::vector<std::string>> table;  // its heading row, then a row a measure
    std::string failure;
    std::optional<MovedFight> moved;
    std::string command;  // the arena's command line that compares it again
    double seconds = 0;   // from the save to the verdict
};

// Shows the view in place of any shown before.
void show(View view);
void hide();
[[nodiscard]] const View* shown();

// Builds the window for this frame, when it is showing.
void draw();

}  // namespace gui::workbench
