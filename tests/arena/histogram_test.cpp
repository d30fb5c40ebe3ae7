/*
 * Checks the histogram of fight durations in three stages: sorting records into bins, drawing the
 * bins as an RGB image, and writing the picture to disk. The made-up records differ by index in
 * duration and outcome, which fixes what each bin must hold.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "arena/histogram.h"
#include "arena_records.h"

namespace {

std::vector<arena::FightRecord> madeUpRun(int fights) {
    std::vector<arena::FightRecord> records;
    for (int i = 0; i < fights; ++i) records.push_back(testsupport::madeUpRecord(i));
    return records;
}

int pixelsOf(const arena::RgbImage& image, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    int count = 0;
    // Pixels are three consecutive bytes, red, green and blue, hence the step of 3.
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
    const std::vector<int> totals = {bins[0].total(), bins[1].total(), bins[2].total(),
                                     bins[3].total(), bins[4].total(), bins[5].total()};
    // A duration on an edge belongs to the bin that starts there, so 10 seconds goes to the second
    // bin and the first stays empty. The longest, 60, would fall past the end and joins 50 in the
    // last.
    EXPECT_EQ(totals, (std::vector<int>{0, 1, 1, 1, 1, 2}));
    EXPECT_EQ(bins[1].winsA, 1);
    EXPECT_EQ(bins[2].winsB, 1);
    EXPECT_EQ(bins[3].draws, 1);
    EXPECT_EQ(bins[5].winsB + bins[5].draws, 2);
}

TEST(ArenaHistogram, BarsAreStackedByOutcomeColour) {
    const auto image = arena::drawHistogram(arena::durationHistogram(madeUpRun(6), 1.0 / 60, 6), 200, 100);
    EXPECT_EQ(image.width, 200);
    EXPECT_EQ(image.pixels.size(), 200u * 100u * 3u);
    // These colours must match the drawing code exactly, since pixelsOf allows no tolerance.
    EXPECT_GT(pixelsOf(image, 70, 110, 200), 0);   // side A
    EXPECT_GT(pixelsOf(image, 205, 75, 70), 0);    // side B
    EXPECT_GT(pixelsOf(image, 150, 150, 150), 0);  // draws
    EXPECT_EQ(image.pixels[0], 250);               // background in the corner
}

TEST(ArenaHistogram, ThePictureIsWrittenAsPng) {
    const auto path = std::filesystem::temp_directory_path() / "kelvaro_arena_histogram_test.png";
    arena::writeHistogramPng(path.string(), madeUpRun(4), 1.0 / 60);
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    // The name follows one leading byte in a PNG signature. The buffer starts zeroed, so a missing
    // file fails here.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);
    EXPECT_THROW(arena::writeHistogramPng("/nonexistent-dir/h.png", madeUpRun(1), 1.0), std::runtime_error);
}

}  // namespace
