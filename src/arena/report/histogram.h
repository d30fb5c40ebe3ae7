// The histogram of fight durations: bins of equal width from 0 to the longest fight, each
// bar stacked by outcome (side A blue, side B red, draws grey), drawn as a PNG image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arena/report/statistics.h"

namespace arena {

struct HistogramBin {
    double fromSeconds = 0;
    double toSeconds = 0;
    long long winsA = 0;
    long long winsB = 0;
    long long draws = 0;
    [[nodiscard]] long long total() const { return winsA + winsB + draws; }
};

// The longest fight falls into the last bin. When every fight lasted the same, the span is
// twice that duration and the bins one more if even, so the lone bar stands in the middle.
std::vector<HistogramBin> durationHistogram(const Tally& tally, double frameSeconds, int binCount);

// The labels of the ticks at 0, 1/4, 1/2, 3/4 and all of the span, then "s": with the fewest
// decimals that tell them apart, or one more when that shows them exactly; trailing zeros
// dropped.
std::vector<std::string> tickLabels(double spanSeconds);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, three bytes a pixel
};

// Bars over a base line marked in quarters of the longest duration (in seconds), with
// the largest count at the top of the vertical axis.
RgbImage drawHistogram(const std::vector<HistogramBin>& bins, int width, int height);

// The run's histogram as the bytes of an 800x400 PNG file.
std::string histogramPng(const Tally& tally, double frameSeconds);

}  // namespace arena
