/*
 * Holds a table of icons described as shapes in a 20 by 20 cell and turns them into pixel
 * coverage. A caller takes an icon from the table and asks for the alpha of one pixel at a time;
 * that samples points in the pixel, and each point is run through the icon's shapes in list order.
 * The order of shapes in the table is therefore part of the drawing. The table is constant after
 * its first use.
 */
#include "pictograms.h"

namespace atlas {
namespace {

using K = Shape::Kind;

// Compares squared distances, so no square root is needed. Edges count as inside for every kind.
// An ellipse divides by both radii, so neither may be zero; a box ignores dx and dy because its a
// and b are a corner, not a centre.
bool inside(const Shape& s, float x, float y) {
    const float dx = x - s.a;
    const float dy = y - s.b;
    switch (s.kind) {
        case K::DISC: return dx * dx + dy * dy <= s.c * s.c;
        case K::ELLIPSE: return (dx * dx) / (s.c * s.c) + (dy * dy) / (s.d * s.d) <= 1.0f;
        case K::BOX: return x >= s.a && x <= s.c && y >= s.b && y <= s.d;
        case K::RING: {
            const float r2 = dx * dx + dy * dy;
            return r2 >= s.c * s.c && r2 <= s.d * s.d;
        }
    }
    return false;
}

// The last shape that contains the point decides. In the buckler, a point 3 from the centre is
// painted by the disc and then cleared by the 2.4 to 3.6 ring, while a point 1 from it stays
// painted and forms the boss.
bool painted(const Pictogram& p, float x, float y) {
    bool on = false;
    for (const auto& shape : p.shapes) {
        if (inside(shape, x, y)) on = !shape.cut;
    }
    return on;
}

}  // namespace

const std::vector<Pictogram>& pictograms() {
    static const std::vector<Pictogram> all = {
        {123, "buckler: a small round shield with rim and boss",
         {{K::DISC, 10, 10, 8.8f, 0},
          {K::RING, 10, 10, 5.8f, 7.2f, true},
          {K::RING, 10, 10, 2.4f, 3.6f, true}}},
        {217, "blood splatter: an uneven pool with droplets",
         {{K::DISC, 10, 11, 4.2f, 0},
          {K::DISC, 7, 8.5f, 2.8f, 0},
          {K::DISC, 13.2f, 13.5f, 2.6f, 0},
          {K::DISC, 12.8f, 8, 2.2f, 0},
          {K::DISC, 7.5f, 14, 2, 0},
          {K::DISC, 3.5f, 4.5f, 1.3f, 0},
          {K::DISC, 16.5f, 4, 1.1f, 0},
          {K::DISC, 17.2f, 10.5f, 1, 0},
          {K::DISC, 3, 12, 1, 0},
          {K::DISC, 15.8f, 17.5f, 1.2f, 0},
          {K::DISC, 5, 18, 0.9f, 0},
          {K::DISC, 10, 3, 1, 0}}},
        {225, "table: a top on two legs",
         {{K::BOX, 1.5f, 5, 18.5f, 8},
          {K::BOX, 3, 8, 5.5f, 17.5f},
          {K::BOX, 14.5f, 8, 17, 17.5f},
          {K::BOX, 5.5f, 9.5f, 14.5f, 10.5f}}},
        {244, "trophy: a two-handled cup on a stand",
         {{K::DISC, 10, 3.5f, 6.2f, 0},
          {K::BOX, 0, 0, 20, 3.5f, true},
          {K::BOX, 3.5f, 2, 16.5f, 3.6f},
          {K::RING, 3.8f, 5.8f, 1.3f, 2.6f},
          {K::RING, 16.2f, 5.8f, 1.3f, 2.6f},
          {K::BOX, 9, 9.5f, 11, 14},
          {K::BOX, 6.5f, 13.5f, 13.5f, 15.5f},
          {K::BOX, 4.5f, 16, 15.5f, 18}}},
        {1371, "bear: a round head with ears, eyes and muzzle",
         {{K::DISC, 4.6f, 5, 3, 0},
          {K::DISC, 15.4f, 5, 3, 0},
          {K::ELLIPSE, 10, 11, 7.6f, 7},
          {K::DISC, 4.6f, 5, 1.2f, 0, true},
          {K::DISC, 15.4f, 5, 1.2f, 0, true},
          {K::DISC, 7.2f, 9.8f, 1.25f, 0, true},
          {K::DISC, 12.8f, 9.8f, 1.25f, 0, true},
          {K::ELLIPSE, 10, 14.3f, 3.6f, 2.7f, true},
          {K::ELLIPSE, 10, 13.1f, 1.6f, 1.1f}}},
    };
    return all;
}

unsigned char pictogramAlpha(const Pictogram& pictogram, int x, int y) {
    constexpr int samples = 4;
    int hits = 0;
    for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
            // The half-step offset centres the samples in their sub-squares: pixel 3 is sampled at
            // 3.125, 3.375, 3.625 and 3.875.
            const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / samples;
            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / samples;
            if (painted(pictogram, px, py)) ++hits;
        }
    }
    // Multiplying before dividing keeps the precision: 8 hits of 16 give 2040 / 16 = 127, and 16
    // hits give exactly 255.
    return static_cast<unsigned char>(hits * 255 / (samples * samples));
}

}  // namespace atlas
