/*
 * Draws a one-line text bar over itself with carriage returns, skips a redraw when the text has
 * not changed, and blanks the line at the end.
 */
#include "arena/report/progress.h"

#include <algorithm>

#include <fmt/format.h>
#include <unistd.h>

namespace arena {

std::string progressLine(int done, int total, int barWidth) {
    const int clamped = std::clamp(done, 0, std::max(total, 0));
    // Integer division rounds down: 50 of 100 at width 40 fills 20 cells. A total of zero shows a
    // full bar instead of dividing by zero.
    const int filled = total > 0 ? clamped * barWidth / total : barWidth;
    // Padding the count to the width of the total keeps the line length constant, so each redraw
    // covers the last.
    const int digits = static_cast<int>(std::to_string(total).size());
    return fmt::format("[{}{}] {:>{}}/{} fights", std::string(filled, '#'), std::string(barWidth - filled, '.'),
                       clamped, digits, total);
}

ProgressBar::ProgressBar(int total, std::FILE* out, bool enabled) : total_(total), out_(out), enabled_(enabled) {}

void ProgressBar::update(int done) {
    if (!enabled_) return;
    const std::string line = progressLine(done, total_, 40);
    if (line == shown_) return;
    shown_ = line;
    std::fprintf(out_, "\r%s", line.c_str());
    std::fflush(out_);
}

void ProgressBar::finish() {
    if (!enabled_ || shown_.empty()) return;
    std::fprintf(out_, "\r%s\r", std::string(shown_.size(), ' ').c_str());
    std::fflush(out_);
    // An empty shown_ makes a second finish() do nothing, which matters because the destructor
    // calls it too.
    shown_.clear();
}

bool progressWanted(bool quiet) { return !quiet && isatty(STDERR_FILENO) == 1; }

}  // namespace arena
