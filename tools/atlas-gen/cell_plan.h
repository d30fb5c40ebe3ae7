// Which picture each atlas cell holds: the CP437 glyphs in cells 0-255, further glyphs of
// the font after them, and hand-drawn pictograms on the cells the game names.
#pragma once

#include <vector>

#include "glyph_raster.h"
#include "pictograms.h"

namespace atlas {

inline constexpr int atlasColumns = 32;
inline constexpr int atlasRows = 44;

struct CellPlan {
    char32_t codePoint = 0;  // the character the cell stands for (and is drawn from, unless a pictogram)
    bool mapped = false;     // listed in the character mappings
    bool drawn = false;      // false: the cell stays transparent
    const Pictogram* pictogram = nullptr;
};

std::vector<CellPlan> planCells(const GlyphRaster& font);

}  // namespace atlas
