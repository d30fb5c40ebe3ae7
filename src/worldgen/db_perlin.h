// Improved gradient noise in one, two and three dimensions over the classic 256-entry
// permutation; the terrain generators sample it for elevation.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>

namespace db {

namespace detail {
// The noise functions pick their gradients through this table, so changing or reordering entries
// changes the terrain a given position yields.
inline constexpr std::array<std::uint8_t, 256> permutation{
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225,
    140, 36, 103, 30, 69, 142, 8, 99, 37, 240, 21, 10, 23, 190, 6, 148,
    247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32,
    57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175,
    74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122,
    60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54,
    65, 25, 63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169,
    200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186, 3, 64,
    52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212,
    207, 206, 59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213,
    119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9,
    129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104,
    218, 246, 97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241,
    81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31, 181, 199, 106, 157,
    184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93,
    222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180,};
}  // namespace detail

// The permutation written twice, so a corner index up to 511 needs no wrap.
inline constexpr std::array<std::uint8_t, 512> p = [] {
    std::array<std::uint8_t, 512> doubled{};
    for (std::size_t i = 0; i < doubled.size(); ++i) {
        doubled[i] = detail::permutation[i % 256];
    }
    return doubled;
}();

// Rounds towards minus infinity; a plain cast would truncate negatives towards zero.
template <std::floating_point T>
constexpr int floor(T x) {
    // For -2.5 the cast gives -2, which is larger than x, so the result is -3; -2.0 stays -2. The
    // value must fit an int, or the cast is undefined.
    const int truncated = static_cast<int>(x);
    return x < static_cast<T>(truncated) ? truncated - 1 : truncated;
}

// 6t^5 - 15t^4 + 10t^3: flat first and second derivatives at the lattice.
template <std::floating_point T>
constexpr T fade(T t) {
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1, so a sample meets each corner with full weight on that
    // corner.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// The weight is not clamped; the callers here pass fade weights between 0 and 1.
template <std::floating_point T>
constexpr T lerp(T a, T b, T t) {
    return a + t * (b - a);
}

// The lowest hash bit chooses a slope of 1 or -1.
template <std::floating_point T>
constexpr T dot_grad(std::uint8_t hash, T x) {
    return (hash & 1) != 0 ? x : -x;
}

// The low three bits choose one of eight gradients, diagonals for even values and axis directions
// for odd ones. Their parts are 0, 1 or -1, so the dot product needs no multiplication.
template <std::floating_point T>
constexpr T dot_grad(std::uint8_t hash, T x, T y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return x;
        case 2: return x - y;
        case 3: return -y;
        case 4: return -x - y;
        case 5: return -x;
        case 6: return -x + y;
        default: return y;
    }
}

// The twelve cube-edge gradients, with four repeated to fill sixteen slots.
template <std::floating_point T>
constexpr T dot_grad(std::uint8_t hash, T x, T y, T z) {
    switch (hash & 15) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x + z;
        case 5: return -x + z;
        case 6: return x - z;
        case 7: return -x - z;
        case 8: return y + z;
        case 9: return -y + z;
        case 10: return y - z;
        case 11: return -y - z;
        // The last four slots repeat cases 0, 9, 1 and 11, which lets a four-bit mask replace a
        // remainder by twelve.
        case 12: return y + x;
        case 13: return -y + z;
        case 14: return y - x;
        default: return -y - z;
    }
}

namespace detail {
// One axis of a sample: the wrapped lattice index, the offsets from the lower and upper
// corner, and the fade weight. The offsets come from the unwrapped cell, so noise stays
// continuous everywhere and repeats every 256 units.
template <std::floating_point T>
struct Axis {
    // Lies between 0 and 255, so the neighbouring corner at index + 1 is at most 256 and still
    // inside the doubled table.
    int index;
    T lower;
    // Distance from the upper corner, thus zero or negative: lower - 1.
    T upper;
    T weight;
};

template <std::floating_point T>
constexpr Axis<T> axis(T a) {
    const int cell = db::floor(a);
    const T lower = a - static_cast<T>(cell);
    // The mask also wraps negative cells correctly: for a = -0.25 the cell is -1, the index 255,
    // lower 0.75 and upper -0.25.
    return {cell & 255, lower, lower - 1, db::fade(lower)};
}
}  // namespace detail

template <std::floating_point T>
constexpr T perlin(T x) {
    // At a whole x both the lower offset and the weight are 0, so the noise there is 0; the 2D and
    // 3D forms likewise vanish at lattice points.
    const auto ax = detail::axis(x);
    const auto h0 = p[ax.index];
    const auto h1 = p[ax.index + 1];
    return db::lerp(dot_grad(h0, ax.lower), dot_grad(h1, ax.upper), ax.weight);
}

template <std::floating_point T>
constexpr T perlin(T x, T y) {
    const auto ax = detail::axis(x);
    const auto ay = detail::axis(y);
    // The x corner is hashed first and the y index added to the result. The largest sum is 255 +
    // 255 + 1 = 511, the last entry of p. The digits in the names give the x and y corner, 0 for
    // lower and 1 for upper.
    const auto h00 = p[p[ax.index] + ay.index];
    const auto h01 = p[p[ax.index] + ay.index + 1];
    const auto h10 = p[p[ax.index + 1] + ay.index];
    const auto h11 = p[p[ax.index + 1] + ay.index + 1];
    // Each hash must be paired with the offsets of its own corner, or the noise would jump at cell
    // borders. The first two blends run along x, at the lower and upper y, and the last joins them
    // along y.
    const T x1 = db::lerp(dot_grad(h00, ax.lower, ay.lower), dot_grad(h10, ax.upper, ay.lower), ax.weight);
    const T x2 = db::lerp(dot_grad(h01, ax.lower, ay.upper), dot_grad(h11, ax.upper, ay.upper), ax.weight);
    return db::lerp(x1, x2, ay.weight);
}

template <std::floating_point T>
constexpr T perlin(T x, T y, T z) {
    const auto ax = detail::axis(x);
    const auto ay = detail::axis(y);
    const auto az = detail::axis(z);
    // The hash chain goes x, then y, then z. Each sum is at most 510, so the + 1 lookups stay
    // within the 512 entries.
    const int a = p[ax.index] + ay.index;
    const int b = p[ax.index + 1] + ay.index;
    const int aa = p[a] + az.index;
    const int ab = p[a + 1] + az.index;
    const int ba = p[b] + az.index;
    const int bb = p[b + 1] + az.index;
    // The three digits name the x, y and z corner, so h100 is upper in x and lower in y and z.
    const auto h000 = p[aa];
    const auto h100 = p[ba];
    const auto h010 = p[ab];
    const auto h110 = p[bb];
    const auto h001 = p[aa + 1];
    const auto h101 = p[ba + 1];
    const auto h011 = p[ab + 1];
    const auto h111 = p[bb + 1];
    // Eight corner values shrink to four along x, two along y and one along z; in x10 the digits
    // stand for the y and z corner still to be blended.
    const T x00 = db::lerp(dot_grad(h000, ax.lower, ay.lower, az.lower), dot_grad(h100, ax.upper, ay.lower, az.lower), ax.weight);
    const T x10 = db::lerp(dot_grad(h010, ax.lower, ay.upper, az.lower), dot_grad(h110, ax.upper, ay.upper, az.lower), ax.weight);
    const T x01 = db::lerp(dot_grad(h001, ax.lower, ay.lower, az.upper), dot_grad(h101, ax.upper, ay.lower, az.upper), ax.weight);
    const T x11 = db::lerp(dot_grad(h011, ax.lower, ay.upper, az.upper), dot_grad(h111, ax.upper, ay.upper, az.upper), ax.weight);
    const T y0 = db::lerp(x00, x10, ay.weight);
    const T y1 = db::lerp(x01, x11, ay.weight);
    return db::lerp(y0, y1, az.weight);
}

}  // namespace db
