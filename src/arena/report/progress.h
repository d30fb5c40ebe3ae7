// The terminal progress bar of an arena run: redrawn in place on stderr, only when it is
// a terminal, so piped or redirected output stays clean.
#pragma once

#include <cstdio>
#include <string>

namespace arena {

// "[#####.....]  50/100 fights" with a bar of the given width.
std::string progressLine(int done, int total, int barWidth);

class ProgressBar {
public:
    ProgressBar(int total, std::FILE* out, bool enabled);
    ~ProgressBar() { finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    void update(int done);
    // Clears the line so the report starts on a clean one.
    void finish();

private:
    int total_;
    std::FILE* out_;
    bool enabled_;
    std::string shown_;
};

// True when stderr is a terminal and the run is not quiet.
bool progressWanted(bool quiet);

}  // namespace arena
