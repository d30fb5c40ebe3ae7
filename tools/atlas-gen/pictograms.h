// Hand-drawn cells for the things the font has no fitting glyph for (buckler, blood,
// table, trophy, bear): simple shapes painted or cut out in order.
#pragma once

#include <vector>

namespace atlas {

struct Shape {
    enum class Kind { DISC, ELLIPSE, BOX, RING };
    Kind kind;
    // DISC: centre x, y, radius; ELLIPSE: centre x, y, radii; BOX: left, top, right, bottom;
    // RING: centre x, y, inner and outer radius. Cell coordinates run 0..20.
    float a, b, c, d;
    bool cut = false;  // a cut clears what earlier shapes painted
};

struct Pictogram {
    int cell;
    const char* depicts;
    std::vector<Shape> shapes;
};

const std::vector<Pictogram>& pictograms();

// Coverage 0..255 of pixel (x, y) of a 20 x 20 cell, from 4 x 4 samples per pixel.
unsigned char pictogramAlpha(const Pictogram& pictogram, int x, int y);

}  // namespace atlas
