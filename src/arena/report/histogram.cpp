/*
 * Turns a tally of fight durations into a stacked bar chart encoded as PNG. histogramPng runs the
 * whole path: durationHistogram sorts the tally into bins, drawHistogram paints them into a raw
 * RGB buffer, and the stb writer encodes it. All painting, text included, goes through fillRect,
 * which clips at the image's edges. The last bin's end sets the time scale, from which tickLabels
 * makes the axis labels.
 */
#include "arena/report/histogram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

// The writer is compiled privately into this file: raylib carries its own copy of the
// same functions, and static linkage keeps the two from colliding.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace arena {
namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb background{250, 250, 246};
constexpr Rgb axis{60, 60, 60};
constexpr Rgb sideAColour{70, 110, 200};
constexpr Rgb sideBColour{205, 75, 70};
constexpr Rgb drawColour{150, 150, 150};

constexpr int marginLeft = 48;
constexpr int marginRight = 16;
constexpr int marginTop = 16;
constexpr int marginBottom = 28;
constexpr int glyphScale = 2;

// A 3x5 pixel font for the axis labels: each row is three bits, the high bit on the left.
const std::map<char, std::array<std::uint8_t, 5>>& glyphs() {
    // Holds just the characters the labels use. drawText looks them up with at(), which throws for
    // others, so a new label character, even a minus sign, needs a glyph here first.
    static const std::map<char, std::array<std::uint8_t, 5>> table{
        {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
        {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
        {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'s', {3, 4, 2, 1, 6}}, {'.', {0, 0, 0, 0, 2}},
    };
    return table;
}

void fillRect(RgbImage& image, int left, int top, int width, int height, Rgb colour) {
    // Clamping both ends keeps the index inside the buffer, so callers may pass rectangles that
    // stick out of the image or lie outside it.
    for (int y = std::max(top, 0); y < std::min(top + height, image.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(left + width, image.width); ++x) {
            const auto i = (static_cast<std::size_t>(y) * image.width + x) * 3;
            image.pixels[i] = colour.r;
            image.pixels[i + 1] = colour.g;
            image.pixels[i + 2] = colour.b;
        }
    }
}

// Each character takes three columns and a blank one, so at scale 2 it is 8 pixels wide and "12s"
// takes 24.
int textWidth(const std::string& text) { return static_cast<int>(text.size()) * 4 * glyphScale; }

void drawText(RgbImage& image, const std::string& text, int left, int top) {
    for (const char c : text) {
        const auto& rows = glyphs().at(c);
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Shifting by 2 - column reads the high bit first: a row of 6, binary 110, paints
                // the left and middle columns.
                if ((rows[row] >> (2 - column)) & 1) {
                    fillRect(image, left + column * glyphScale, top + row * glyphScale, glyphScale, glyphScale, axis);
                }
            }
        }
        left += 4 * glyphScale;
    }
}

void drawBar(RgbImage& image, const HistogramBin& bin, int left, int width, int baseline, double pixelsPerFight) {
    int top = baseline;
    for (const auto& [count, colour] : {std::pair{bin.winsA, sideAColour}, std::pair{bin.winsB, sideBColour},
                                        std::pair{bin.draws, drawColour}}) {
        // Adding 0.5 before the cut rounds to the nearest pixel. Each part is rounded by itself,
        // so a stack may differ from its exact height by a pixel or so.
        const int height = static_cast<int>(static_cast<double>(count) * pixelsPerFight + 0.5);
        fillRect(image, left, top - height, width, height, colour);
        top -= height;
    }
}

}  // namespace

std::vector<HistogramBin> durationHistogram(const Tally& tally, double frameSeconds, int binCount) {
    const auto& byFrames = tally.outcomesByFrames;
    // At least 1, so that the span used as a divisor below is not zero when there are no fights or
    // they lasted 0 frames.
    const int longest = byFrames.empty() ? 1 : std::max(1, byFrames.rbegin()->first);
    const bool oneDuration = byFrames.size() <= 1;
    const long long span = oneDuration ? 2LL * longest : longest;
    // An odd count has a middle bin. With 40 bins asked for and every fight at 600 frames, there
    // are 41 bins over 1200 frames, and 600 * 41 / 1200 gives bin 20, with 20 bins on each side.
    if (oneDuration && binCount % 2 == 0) ++binCount;
    std::vector<HistogramBin> bins(static_cast<std::size_t>(binCount));
    for (int i = 0; i < binCount; ++i) {
        bins[i].fromSeconds = static_cast<double>(span) * frameSeconds * i / binCount;
        bins[i].toSeconds = static_cast<double>(span) * frameSeconds * (i + 1) / binCount;
    }
    for (const auto& [frames, outcomes] : byFrames) {
        // The longest fight would land one past the end, as 1000 * 40 / 1000 is 40, so it is
        // clamped to bin 39. The product is taken in 64 bits before dividing.
        const auto i = std::min(static_cast<long long>(frames) * binCount / span, binCount - 1LL);
        HistogramBin& bin = bins[static_cast<std::size_t>(i)];
        bin.winsA += outcomes.winsA;
        bin.winsB += outcomes.winsB;
        bin.draws += outcomes.draws;
    }
    return bins;
}

std::vector<std::string> tickLabels(double spanSeconds) {
    const auto labelsWith = [spanSeconds](int decimals) {
        std::vector<std::string> labels;
        for (int quarter = 0; quarter <= 4; ++quarter) {
            std::string label = fmt::format("{:.{}f}", spanSeconds * quarter / 4, decimals);
            // Zeros are dropped only behind a decimal point; without this check "10" would shrink
            // to "1". With decimals, "0.50" becomes "0.5" and "0.00" becomes "0".
            if (decimals > 0) {
                label.erase(label.find_last_not_of('0') + 1);
                if (label.back() == '.') label.pop_back();
            }
            labels.push_back(label + "s");
        }
        return labels;
    };
    // Tells whether every tick is a whole number once scaled by the decimals; the tolerance
    // absorbs floating-point error.
    const auto exact = [spanSeconds](int decimals) {
        const double scale = std::pow(10.0, decimals);
        for (int quarter = 0; quarter <= 4; ++quarter) {
            const double value = spanSeconds * quarter / 4 * scale;
            if (std::abs(value - std::round(value)) > 1e-6) return false;
        }
        return true;
    };
    const auto distinct = [](const std::vector<std::string>& labels) {
        return std::set<std::string>(labels.begin(), labels.end()).size() == labels.size();
    };
    // For a span of 1 second, no decimals make labels collide, and one decimal tells them apart
    // but rounds 0.25. Two show every tick exactly, giving 0s, 0.25s, 0.5s, 0.75s and 1s. The
    // limit of 6 ends the search for a span of 0, whose labels are all alike.
    int fewest = 0;
    while (fewest < 6 && !distinct(labelsWith(fewest))) ++fewest;
    // Where the ticks need decimals, one more may show them as they are: 0.25s, not 0.2s.
    if (fewest > 0 && !exact(fewest) && exact(fewest + 1)) ++fewest;
    return labelsWith(fewest);
}

RgbImage drawHistogram(const std::vector<HistogramBin>& bins, int width, int height) {
    RgbImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    fillRect(image, 0, 0, width, height, background);
    const int plotWidth = width - marginLeft - marginRight;
    const int plotHeight = height - marginTop - marginBottom;
    const int baseline = marginTop + plotHeight;
    // Starting at 1 keeps the scale below from dividing by zero when every bin is empty.
    long long tallest = 1;
    for (const HistogramBin& bin : bins) tallest = std::max(tallest, bin.total());
    const double pixelsPerFight = static_cast<double>(plotHeight) / static_cast<double>(tallest);
    const int binCount = static_cast<int>(bins.size());
    for (int i = 0; i < binCount; ++i) {
        // Both edges come from the same formula, so neighbouring bins meet exactly and the
        // rounding is spread out. At 800 pixels, 40 bins share 736, or 18.4 each, so the edges lie
        // 18 or 19 apart. One pixel of that is left as a gap.
        const int left = marginLeft + i * plotWidth / binCount;
        const int right = marginLeft + (i + 1) * plotWidth / binCount;
        drawBar(image, bins[i], left + 1, std::max(right - left - 1, 1), baseline, pixelsPerFight);
    }
    fillRect(image, marginLeft - 1, marginTop, 1, plotHeight + 1, axis);
    fillRect(image, marginLeft - 1, baseline, plotWidth + 1, 1, axis);
    const std::string countLabel = std::to_string(tallest);
    drawText(image, countLabel, marginLeft - 6 - textWidth(countLabel), marginTop);
    drawText(image, "0", marginLeft - 6 - textWidth("0"), baseline - 5 * glyphScale);
    const auto labels = tickLabels(bins.empty() ? 0.0 : bins.back().toSeconds);
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const int x = marginLeft - 1 + quarter * plotWidth / 4;
        fillRect(image, x, baseline, 1, 4, axis);
        const std::string& label = labels[quarter];
        // The last label ends at the right margin instead of being centred on its tick. At 800
        // pixels that tick is at 783, and a centred label 40 pixels wide would run to 803.
        const int left = quarter == 4 ? width - marginRight - textWidth(label) : x - textWidth(label) / 2;
        drawText(image, label, left, baseline + 8);
    }
    return image;
}

std::string histogramPng(const Tally& tally, double frameSeconds) {
    const RgbImage image = drawHistogram(durationHistogram(tally, frameSeconds, 40), 800, 400);
    std::string bytes;
    // stb hands over the bytes through a C callback, so the lambda captures nothing and gets the
    // string through the context pointer. Appending makes it work for any number of calls.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &bytes, image.width, image.height, 3, image.pixels.data(), image.width * 3) == 0) {
        throw std::runtime_error("cannot encode the histogram as PNG");
    }
    return bytes;
}

}  // namespace arena
