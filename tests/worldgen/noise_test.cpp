/*
 * Checks Perlin noise in one, two and three dimensions together with its helper functions. The
 * typed tests cover properties that must hold in float and double alike: zeros on the lattice, a
 * period of 256 and no jumps at cell borders. The remaining tests pin exact sample values, the
 * permutation table, and the rounding and blending helpers on which such noise is built.
 */
#include <gtest/gtest.h>

#include <array>

#include "worldgen/db_perlin.h"

namespace {

// The fixture is empty; it exists so that each typed test is compiled and run once per type, with
// TypeParam naming the type.
template <typename T>
class NoiseInEveryPrecision : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(NoiseInEveryPrecision, Precisions);

TYPED_TEST(NoiseInEveryPrecision, VanishesAtEveryLatticePoint) {
    using T = TypeParam;
    // The values lie around zero and around the wrap at 256, where -1 and 255 share a lattice
    // index, as do -256, 0 and 256.
    for (const int a : {-513, -256, -1, 0, 1, 7, 255, 256, 1000}) {
        for (const int b : {-3, 0, 42}) {
            const T x = static_cast<T>(a);
            const T y = static_cast<T>(b);
            EXPECT_EQ(db::perlin(x), T{0}) << a;
            EXPECT_EQ(db::perlin(x, y), T{0}) << a << "," << b;
            EXPECT_EQ(db::perlin(x, y, y), T{0}) << a << "," << b;
            // Swapping the arguments puts the wide range of values on the second axis.
            EXPECT_EQ(db::perlin(y, x, static_cast<T>(5)), T{0}) << a << "," << b;
        }
    }
}

// Dyadic fractions keep x and x + 256 exact, so the fractions match bit for bit.
TYPED_TEST(NoiseInEveryPrecision, RepeatsEvery256UnitsAlongEachAxis) {
    using T = TypeParam;
    // The base includes a negative coordinate: -3.75 lies in cell -4 with fraction 0.25.
    const std::array<T, 3> base{static_cast<T>(0.375), static_cast<T>(-3.75), static_cast<T>(17.125)};
    for (const T shift : {static_cast<T>(256), static_cast<T>(-256), static_cast<T>(512)}) {
        const auto [x, y, z] = base;
        EXPECT_EQ(db::perlin(x + shift), db::perlin(x));
        EXPECT_EQ(db::perlin(x + shift, y), db::perlin(x, y));
        EXPECT_EQ(db::perlin(x, y + shift), db::perlin(x, y));
        EXPECT_EQ(db::perlin(x + shift, y, z), db::perlin(x, y, z));
        EXPECT_EQ(db::perlin(x, y + shift, z), db::perlin(x, y, z));
        EXPECT_EQ(db::perlin(x, y, z + shift), db::perlin(x, y, z));
    }
    // Noise that was constant would pass all the checks above, so this one asks for a difference.
    EXPECT_NE(db::perlin(base[0] + 1, base[1], base[2]), db::perlin(base[0], base[1], base[2]))
        << "a shift that is not a multiple of 256 lands on another lattice cell";
}

TYPED_TEST(NoiseInEveryPrecision, IsContinuousAcrossZeroAndNegativeCellBorders) {
    using T = TypeParam;
    // Near -255 neighbouring floats are about 0.000015 apart, so a step of 0.0001 still lands on
    // either side of the border.
    const T tiny = static_cast<T>(1e-4);
    for (const T border : {static_cast<T>(0), static_cast<T>(-1), static_cast<T>(-255)}) {
        // The two samples are only 0.0002 apart, so smooth noise stays well within 0.001, while a
        // wrong cell or fraction on one side would show as a jump.
        EXPECT_NEAR(db::perlin(border - tiny, T{0.5}, T{0.25}), db::perlin(border + tiny, T{0.5}, T{0.25}), 1e-3);
        EXPECT_NEAR(db::perlin(border - tiny, T{0.5}), db::perlin(border + tiny, T{0.5}), 1e-3);
        EXPECT_NEAR(db::perlin(border - tiny), db::perlin(border + tiny), 1e-3);
    }
}

struct Sample3 {
    double x, y, z, expected;
};

// Expected values from tests/worldgen/reference_noise.py, an independent transcription of
// the published reference algorithm; the first is the reference's well-known sample.
constexpr std::array<Sample3, 5> referenceSamples3{{
    {3.14, 42.0, 7.0, 0.13691995878400012},
    {0.5, 0.5, 0.5, -0.25},
    {-1.25, 2.75, -3.5, 0.40050268173217773},
    {100.3, -7.6, 0.01, 0.10289525682992554},
    {255.9, 256.1, -0.7, -0.13347961982128256},
}};

TEST(ImprovedNoise, ThreeDimensionalSamplesMatchTheReferenceAlgorithm) {
    for (const auto& s : referenceSamples3) {
        EXPECT_DOUBLE_EQ(db::perlin(s.x, s.y, s.z), s.expected) << s.x << "," << s.y << "," << s.z;
        // Values such as 100.3 are rounded when stored as float, which shifts the sample point a
        // little, hence the wider tolerance.
        EXPECT_NEAR(db::perlin(static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.z)), s.expected,
                    1e-4)
            << "float " << s.x << "," << s.y << "," << s.z;
    }
}

TEST(ImprovedNoise, OneAndTwoDimensionalSamplesMatchTheirGradientTables) {
    EXPECT_DOUBLE_EQ(db::perlin(0.5, 0.5), -0.25);
    EXPECT_DOUBLE_EQ(db::perlin(-2.3, 7.9), 0.4190595964799988);
    EXPECT_DOUBLE_EQ(db::perlin(12.125, -0.375), 0.24184389784932137);
    EXPECT_DOUBLE_EQ(db::perlin(0.5), 0.5);
    // -3.3 lies in cell -4 and 77.7 in cell 77, both with fraction 0.7. The results differ only by
    // rounding, yet by more than EXPECT_DOUBLE_EQ allows, so each has its own expected value.
    EXPECT_DOUBLE_EQ(db::perlin(-3.3), -0.13691999999999993);
    EXPECT_DOUBLE_EQ(db::perlin(77.7), -0.13692000000000082);
}

TEST(ImprovedNoise, PermutationIsTheReferenceOneWrittenTwice) {
    EXPECT_EQ(db::p[0], 151);
    EXPECT_EQ(db::p[5], 15);
    EXPECT_EQ(db::p[255], 180);
    // Counts how often each value occurs; 256 entries that each hit a different slot make a true
    // permutation. The second copy lets a lookup at p[a] + b, at most 255 + 255 = 510, go without
    // another wrap.
    std::array<int, 256> seen{};
    for (int i = 0; i < 256; ++i) {
        ++seen[db::p[i]];
        EXPECT_EQ(db::p[i + 256], db::p[i]);
    }
    for (const int count : seen) {
        EXPECT_EQ(count, 1);
    }
}

TEST(NoiseSupport, FloorRoundsTowardsMinusInfinity) {
    struct Case {
        double x;
        int expected;
    };
    // A plain cast would turn -0.5 into 0, and subtracting 1 from every negative number would turn
    // -2.0 into -3; both must be told apart from -2.000001, which does give -3.
    for (const Case c : {Case{-0.5, -1}, Case{2.0, 2}, Case{-2.0, -2}, Case{-2.000001, -3}, Case{2.7, 2}, Case{-0.0, 0},
                         Case{0.0, 0}, Case{-255.5, -256}}) {
        EXPECT_EQ(db::floor(c.x), c.expected) << c.x;
        EXPECT_EQ(db::floor(static_cast<float>(c.x)), c.expected) << c.x << " as float";
    }
}

TEST(NoiseSupport, FadeIsTheQuinticSmoothstepAndLerpIsLinear) {
    EXPECT_EQ(db::fade(0.0), 0.0);
    EXPECT_EQ(db::fade(1.0), 1.0);
    EXPECT_EQ(db::fade(0.5), 0.5);
    // These are the powers 0.25^5, 0.25^4 and 0.25^3, so the value is 0.103515625.
    EXPECT_DOUBLE_EQ(db::fade(0.25), 6 * 0.0009765625 - 15 * 0.00390625 + 10 * 0.015625);
    // The weight is the last argument: 2 + 0.25 * (6 - 2) = 3.
    EXPECT_EQ(db::lerp(2.0, 6.0, 0.25), 3.0);
    EXPECT_EQ(db::lerp(2.0f, 6.0f, 1.0f), 6.0f);
}

}  // namespace
