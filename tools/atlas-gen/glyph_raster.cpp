/*
 * Loads a font through stb_truetype and rasterises one code point at a time. The constructor
 * measures the full block glyph and derives the vertical scale, the baseline and the advance from
 * it; render() applies these to every glyph, so all cells share one line. Construction throws if
 * the file, the font or that glyph is unusable.
 */
#include "glyph_raster.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace atlas {
namespace {

constexpr char32_t fullBlock = 0x2588;
// How much wider than the font's own proportions ordinary glyphs are drawn, so letters
// fill more of the square cell.
constexpr float letterStretch = 1.3f;

bool tiles(char32_t codePoint) { return codePoint >= 0x2500 && codePoint <= 0x259F; }

}  // namespace

GlyphRaster::GlyphRaster(const std::string& fontPath) {
    std::ifstream in{fontPath, std::ios::binary};
    if (!in) throw std::runtime_error("cannot open font file " + fontPath);
    fontData_.assign(std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{});
    // stb_truetype keeps a pointer to these bytes instead of copying them, so fontData_ must stay
    // unchanged for as long as info_ is used.
    if (!stbtt_InitFont(&info_, fontData_.data(), stbtt_GetFontOffsetForIndex(fontData_.data(), 0))) {
        throw std::runtime_error("not a TrueType font: " + fontPath);
    }
    // The full block spans the whole line the font's box drawing is designed to tile.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!has(fullBlock)) throw std::runtime_error("font has no full block glyph: " + fontPath);
    stbtt_GetCodepointBox(&info_, static_cast<int>(fullBlock), &x0, &y0, &x1, &y1);
    int leftBearing = 0;
    stbtt_GetCodepointHMetrics(&info_, static_cast<int>(fullBlock), &cellAdvance_, &leftBearing);
    // A block 2000 units high gives 0.01 pixels a unit; if its top is at 1600, the baseline lies
    // 16 pixels below the cell top.
    scaleY_ = static_cast<float>(cellSize) / static_cast<float>(y1 - y0);
    baseline_ = static_cast<float>(y1) * scaleY_;
}

bool GlyphRaster::has(char32_t codePoint) const {
    return stbtt_FindGlyphIndex(&info_, static_cast<int>(codePoint)) != 0;
}

CellAlpha GlyphRaster::render(char32_t codePoint) const {
    CellAlpha cell{};
    const int cp = static_cast<int>(codePoint);
    const float cellWidthUnits = static_cast<float>(cellAdvance_);
    // With an advance of 1000 units and scaleY_ 0.01, a tiling glyph gets 0.02 and spans all 20
    // pixels. A letter gets 0.013, so its advance is 13 pixels and the pen starts at 3.5.
    const float scaleX = tiles(codePoint) ? cellSize / cellWidthUnits : scaleY_ * letterStretch;
    const float penX = tiles(codePoint) ? 0.0f : (cellSize - cellWidthUnits * scaleX) / 2.0f;

    // The rasteriser takes only the fraction of the pen position; the whole pixels are added back
    // in originX and originY.
    const float shiftX = penX - std::floor(penX);
    const float shiftY = baseline_ - std::floor(baseline_);
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&info_, cp, scaleX, scaleY_, shiftX, shiftY, &bx0, &by0, &bx1, &by1);
    const int w = bx1 - bx0;
    const int h = by1 - by0;
    // Glyphs without ink, such as the space, have an empty box and give a blank cell.
    if (w <= 0 || h <= 0) return cell;
    std::vector<unsigned char> bitmap(static_cast<size_t>(w * h));
    stbtt_MakeCodepointBitmapSubpixel(&info_, bitmap.data(), w, h, w, scaleX, scaleY_, shiftX, shiftY, cp);

    const int originX = static_cast<int>(std::floor(penX)) + bx0;
    const int originY = static_cast<int>(std::floor(baseline_)) + by0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int cx = originX + x;
            const int cy = originY + y;
            // Stretched glyphs can reach past the cell; the excess is cut off here.
            if (cx < 0 || cy < 0 || cx >= cellSize || cy >= cellSize) continue;
            auto& pixel = cell[static_cast<size_t>(cy * cellSize + cx)];
            pixel = std::max(pixel, bitmap[static_cast<size_t>(y * w + x)]);
        }
    }
    return cell;
}

}  // namespace atlas
