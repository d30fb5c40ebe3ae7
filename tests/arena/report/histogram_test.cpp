/*
 * Checks how a tally of fights is cut into bins by duration, drawn as a raw RGB picture and packed
 * as a PNG. The helpers fill a tally from numbered made-up records of known duration and outcome,
 * so the expected bins can be worked out by hand. Pictures are judged by exact colour, through the
 * number of matching pixels or their mean column, so a change of palette or margins breaks these
 * tests as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "arena/report/histogram.h"
#include "arena/arena_records.h"

namespace {

arena::Tally madeUpRun(int fights) {
    arena::Tally tally;
    for (int i = 0; i < fights; ++i) arena::add(tally, testsupport::madeUpRecord(i));
    return tally;
}

// Fights that all lasted `frames`.
arena::Tally equalFights(int count, int frames) {
    arena::Tally tally;
    for (int i = 0; i < count; ++i) {
        auto record = testsupport::madeUpRecord(i);
        record.frames = frames;
        // With a single outcome only one bar colour is drawn, and its mean column is the position
        // of the bar.
        record.outcome = arena::Outcome::DRAW;
        arena::add(tally, record);
    }
    return tally;
}

// The mean column of the pixels of a colour.
double meanColumnOf(const arena::RgbImage& image, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    double sum = 0;
    int count = 0;
    // Three bytes make a pixel and rows follow without padding, so i / 3 numbers the pixel: at
    // width 200, byte 603 is pixel 201, in column 1.
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        if (image.pixels[i] != r || image.pixels[i + 1] != g || image.pixels[i + 2] != b) continue;
        sum += static_cast<double>((i / 3) % static_cast<std::size_t>(image.width));
        ++count;
    }
    // -1 lies outside the picture, so a colour that was never drawn fails the comparison with a
    // real column.
    return count == 0 ? -1 : sum / count;
}

int pixelsOf(const arena::RgbImage& image, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    int count = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        count += image.pixels[i] == r && image.pixels[i + 1] == g && image.pixels[i + 2] == b ? 1 : 0;
    }
    return count;
}

TEST(ArenaHistogram, EveryFightFallsIntoOneBinAndTheLongestIntoTheLast) {
    // Fights of 10, 20, ... 60 seconds in six bins of 10 seconds.
    const auto bins = arena::durationHistogram(madeUpRun(6), 1.0 / 60, 6);
    ASSERT_EQ(bins.size(), 6u);
    EXPECT_DOUBLE_EQ(bins[0].fromSeconds, 0);
    EXPECT_DOUBLE_EQ(bins[5].toSeconds, 60);
    const std::vector<long long> totals = {bins[0].total(), bins[1].total(), bins[2].total(),
                                           bins[3].total(), bins[4].total(), bins[5].total()};
    // A bin includes its lower edge: the 10 second fight lands in bin 1 and bin 0 stays empty. The
    // 60 second fight sits on the upper edge of the range and is kept in the last bin, beside the
    // 50 second one.
    EXPECT_EQ(totals, (std::vector<long long>{0, 1, 1, 1, 1, 2}));
    EXPECT_EQ(bins[1].winsA, 1);
    EXPECT_EQ(bins[2].winsB, 1);
    EXPECT_EQ(bins[3].draws, 1);
    EXPECT_EQ(bins[5].winsB + bins[5].draws, 2);
}

TEST(ArenaHistogram, BarsAreStackedByOutcomeColour) {
    const auto image = arena::drawHistogram(arena::durationHistogram(madeUpRun(6), 1.0 / 60, 6), 200, 100);
    EXPECT_EQ(image.width, 200);
    EXPECT_EQ(image.pixels.size(), 200u * 100u * 3u);
    EXPECT_GT(pixelsOf(image, 70, 110, 200), 0);   // side A
    EXPECT_GT(pixelsOf(image, 205, 75, 70), 0);    // side B
    EXPECT_GT(pixelsOf(image, 150, 150, 150), 0);  // draws
    EXPECT_EQ(image.pixels[0], 250);               // background in the corner
}

// Five one-second draws used to be labelled "0s 0s 0s 1s 1s", their bar at the right edge.
TEST(ArenaHistogram, FightsOfOneDurationStandInTheMiddleUnderDistinctTicks) {
    for (const int frames : {1, 60, 4500, 36000}) {
        SCOPED_TRACE(frames);
        const auto bins = arena::durationHistogram(equalFights(5, frames), 1.0 / 60, 40);
        // Only an odd number of bins has a middle one, so the 40 asked for must be adjusted. The
        // check also stops the test before an empty list is indexed.
        ASSERT_EQ(bins.size() % 2, 1u);
        EXPECT_EQ(bins[bins.size() / 2].draws, 5);
        const auto image = arena::drawHistogram(bins, 800, 400);
        // 48 + 736 / 2 = 416.
        const double middle = 48 + (800 - 48 - 16) / 2.0;  // between the plot's margins
        EXPECT_NEAR(meanColumnOf(image, 150, 150, 150), middle, 2.0);
    }
}

TEST(ArenaHistogram, TickLabelsAreDistinctWithTheFewestDecimals) {
    // Labels stand at quarters of the span. Whole seconds would give 2.0 repeated labels, so it
    // gets halves, while 108.37 needs no decimals.
    const std::vector<std::pair<double, std::vector<std::string>>> cases = {
        {2.0, {"0s", "0.5s", "1s", "1.5s", "2s"}},
        {120.0, {"0s", "30s", "60s", "90s", "120s"}},
        {1.0, {"0s", "0.25s", "0.5s", "0.75s", "1s"}},
        {1.0 / 60, {"0s", "0.004s", "0.008s", "0.013s", "0.017s"}},
        {108.37, {"0s", "27s", "54s", "81s", "108s"}},
        {118.5, {"0s", "30s", "59s", "89s", "118s"}},
        {0.3, {"0s", "0.075s", "0.15s", "0.225s", "0.3s"}},
    };
    for (const auto& [span, labels] : cases) EXPECT_EQ(arena::tickLabels(span), labels) << span;
}

TEST(ArenaHistogram, ThePictureIsAPng) {
    const std::string png = arena::histogramPng(madeUpRun(4), 1.0 / 60);
    // A PNG starts with one non-text byte, and the letters follow it.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
