// The histogram of fight durations: bins of equal width from 0 to the longest fight, each
// bar stacked by outcome (side A blue, side B red, draws grey), written as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arena/fight_record.h"

namespace arena {

struct HistogramBin {
    double fromSeconds = 0;
    double toSeconds = 0;
    int winsA = 0;
    int winsB = 0;
    int draws = 0;
    [[nodiscard]] int total() const { return winsA + winsB + draws; }
};

// The longest fight falls into the last bin.
std::vector<HistogramBin> durationHistogram(const std::vector<FightRecord>& records, double frameSeconds,
                                            int binCount);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, three bytes a pixel
};

// Bars over a base line marked in quarters of the longest duration (in seconds), with
// the largest count at the top of the vertical axis.
RgbImage drawHistogram(const std::vector<HistogramBin>& bins, int width, int height);

// Throws naming the file when it cannot be written.
void writeHistogramPng(const std::string& path, const std::vector<FightRecord>& records, double frameSeconds);

}  // namespace arena
