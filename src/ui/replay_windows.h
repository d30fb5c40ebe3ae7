// The windows of a replay's differences: "Side by side" during `kelvaro --replay A --beside B`
// (both fights' narrations lined up under a header of where they parted and how each ended),
// and "Replay differences", every line a replay played otherwise than its recording. J walks
// the differences in either.
#pragma once

#include <string>
#include <vector>

#include "sim/replay_session.h"

namespace gui {

// Whether "Replay differences" is shown (the log window's "more lines differ" button toggles it).
bool& differencesWindowShown();
void showReplayWindows();
// J: the next difference selected in its window (opened), the fight run on to it when it has not come yet.
void jumpToNextDifference();

struct HeaderLine {
    enum class Tone { PLAIN, ALIKE, PARTED };
    std::string text;
    Tone tone = Tone::PLAIN;

    bool operator==(const HeaderLine&) const = default;
};

// The header of "Side by side": where the fights parted, the parting draw when a file names it,
// the two lines there, and each fight's outcome once it is over in the view.
// `step` is how far the played fight has come.
std::vector<HeaderLine> besideHeader(const sim::Beside& beside, int step);
// What J does now: "J: next difference (2 of 15 so far)", or that it runs on to one, or found none.
std::string jumpLine(const sim::ReplaySession& replay);

}  // namespace gui
