/*
 * Checks how an elevation grid is made from summed Perlin octaves, divided by a total of their
 * amplitudes and raised to a valley exponent. Each test describes the noise as JSON, and most run
 * it through build and compare the cells with a hand-written sum or with a second grid. The last
 * one expects an error for an incomplete description.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "worldgen/db_perlin.h"
#include "worldgen/elevation_map.h"

namespace {

using nlohmann::json;
using Grid = std::vector<std::vector<double>>;

// Each step is an {amplitude, frequency} pair. Lists of numbers become JSON arrays here, since
// only pairs that begin with a string would form an object.
json description(const json& steps, double valleyConstant) {
    json frequencies = json::array();
    for (const auto& step : steps) {
        frequencies.push_back({{"amplitude", step[0]}, {"frequency", step[1]}});
    }
    return {{"frequencies", frequencies}, {"valley_constant", valleyConstant}};
}

Grid build(const json& noise, int width, int height, double offsetIncrement = 0, double seedOffset = 0) {
    // The first index is x, so the outer vector has the width and each inner one the height.
    Grid elevation(width, std::vector<double>(height));
    util::generatePerlinNoiseElevationMap(elevation, width, height, noise, offsetIncrement, 0.0, seedOffset);
    return elevation;
}

TEST(ElevationMap, OneUnitOctaveGivesHalfAtTheOrigin) {
    const Grid elevation = build(description({{1, 1}}, 1), 4, 4);
    // Perlin noise is 0 at a lattice point, so the cell is 1 * (0 + 0.5) / 1 = 0.5.
    EXPECT_DOUBLE_EQ(elevation[0][0], 0.5);
}

TEST(ElevationMap, SumsOctavesWithTheirOffsetsAndDividesByTheWholeAmplitudes) {
    const double increment = 0.37;
    const double seed = 5.5;
    const Grid elevation = build(description({{1, 3}, {0.5, 7}}, 2), 8, 4, increment, seed);
    const double nx = 3.0 / 8;
    const double ny = 1.0 / 4;
    const double first = 1 * (db::perlin(3 * nx + seed, 3 * ny) + 0.5);
    // The second octave is shifted by one increment on both axes and the first by none, while the
    // seed offset moves x alone.
    const double second = 0.5 * (db::perlin(7 * nx + increment + seed, 7 * ny + increment) + 0.5);
    EXPECT_DOUBLE_EQ(elevation[3][1], std::pow((first + second) / 1, 2))
        << "the running whole total is 1, then the whole part of 1.5";
}

TEST(ElevationMap, FractionalAmplitudesAreNormalisedByTheirTrueTotal) {
    const Grid whole = build(description({{2, 4}, {1, 8}}, 1), 6, 6);
    // 0.5 to 0.25 is the same ratio as 2 to 1. Cut to whole numbers these amplitudes would total 0
    // and the division would give no finite value; the true total is 0.75.
    const Grid fractional = build(description({{0.5, 4}, {0.25, 8}}, 1), 6, 6);
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 6; ++y) {
            ASSERT_TRUE(std::isfinite(fractional[x][y])) << x << "," << y;
            EXPECT_NEAR(fractional[x][y], whole[x][y], 1e-12) << "the same relative weights";
        }
    }
}

TEST(ElevationMap, NoOctavesGiveFlatGround) {
    // Without octaves the amplitude total is 0 too, and 0 / 0 would be NaN instead of flat ground.
    const Grid elevation = build(description(json::array(), 1.5), 3, 3);
    for (const auto& column : elevation) {
        for (const double e : column) {
            EXPECT_EQ(e, 0.0);
        }
    }
}

TEST(ElevationMap, StaysRealWhereNoiseDipsBelowMinusHalfUnderAFractionalValley) {
    // At a high frequency some of these samples find noise below -0.5, where the sum
    // turns negative and a power of 1.5 has no real value.
    const Grid shaped = build(description({{1, 37}}, 1.5), 64, 64);
    // An exponent of 1 leaves the sums unshaped, so this grid shows which cells were negative
    // before the power was taken.
    const Grid linear = build(description({{1, 37}}, 1), 64, 64);
    int negatives = 0;
    for (int x = 0; x < 64; ++x) {
        for (int y = 0; y < 64; ++y) {
            ASSERT_FALSE(std::isnan(shaped[x][y])) << x << "," << y;
            if (linear[x][y] < 0) {
                ++negatives;
                EXPECT_EQ(shaped[x][y], 0.0);
            } else {
                EXPECT_DOUBLE_EQ(shaped[x][y], std::pow(linear[x][y], 1.5));
            }
        }
    }
    EXPECT_GT(negatives, 0) << "the sample must reach the negative case";
}

TEST(ElevationMap, MissingKeysRaiseTheJsonError) {
    Grid elevation(2, std::vector<double>(2));
    const json noValley = {{"frequencies", json::array({{{"amplitude", 1}, {"frequency", 1}}})}};
    // The base class json::exception is expected, so the test does not depend on which kind of
    // JSON error a missing key raises.
    EXPECT_THROW(util::generatePerlinNoiseElevationMap(elevation, 2, 2, noValley, 0, 0, 0), json::exception);
    const json noAmplitude = {{"frequencies", json::array({{{"frequency", 1}}})}, {"valley_constant", 1}};
    EXPECT_THROW(util::generatePerlinNoiseElevationMap(elevation, 2, 2, noAmplitude, 0, 0, 0), json::exception);
}

}  // namespace
