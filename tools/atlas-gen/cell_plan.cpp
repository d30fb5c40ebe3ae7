/*
 * Assigns contents to the atlas cells without drawing anything. The code page cells are fixed
 * first, the font's extra glyphs then flow into the free cells behind them, and pictograms are
 * laid on top last. Which extra glyph lands in which cell depends on the font and on the order of
 * extraBlocks, so consumers need the written mappings to find them.
 */
#include "cell_plan.h"

#include <algorithm>
#include <utility>

#include "cp437.h"

namespace atlas {
namespace {

// Unicode blocks offered after the CP437 set, most useful for map glyphs first.
constexpr std::pair<char32_t, char32_t> extraBlocks[] = {
    {0x2500, 0x257F},  // box drawing
    {0x2580, 0x259F},  // blocks
    {0x25A0, 0x25FF},  // geometric shapes
    {0x2190, 0x21FF},  // arrows
    {0x2600, 0x26FF},  // miscellaneous symbols
    {0x2700, 0x27BF},  // dingbats
    {0x2200, 0x22FF},  // mathematical operators
    {0x2300, 0x23FF},  // miscellaneous technical
    {0x0370, 0x03FF},  // Greek
    {0x0400, 0x04FF},  // Cyrillic
    {0x0100, 0x017F},  // Latin extended
};

bool inCP437(char32_t codePoint) {
    return std::find(cp437CodePoints.begin(), cp437CodePoints.end(), codePoint) != cp437CodePoints.end();
}

// A glyph the font lacks takes up no place, so later ones move forward. Code page characters are
// skipped because they already have a cell.
std::vector<char32_t> extraCodePoints(const GlyphRaster& font) {
    std::vector<char32_t> result;
    for (const auto& [first, last] : extraBlocks) {
        for (char32_t cp = first; cp <= last; ++cp) {
            if (font.has(cp) && !inCP437(cp)) result.push_back(cp);
        }
    }
    return result;
}

const Pictogram* pictogramFor(int cell) {
    for (const auto& p : pictograms()) {
        if (p.cell == cell) return &p;
    }
    return nullptr;
}

}  // namespace

std::vector<CellPlan> planCells(const GlyphRaster& font) {
    std::vector<CellPlan> cells(atlasColumns * atlasRows);
    for (int i = 0; i < 256; ++i) {
        const char32_t cp = cp437CodePoints[static_cast<size_t>(i)];
        // A glyph missing from the font keeps its cell, mapped but transparent, so that code n
        // stays in cell n.
        cells[static_cast<size_t>(i)] = {cp, true, cp != 0 && font.has(cp), nullptr};
    }
    const auto extras = extraCodePoints(font);
    auto next = extras.begin();
    // The 32 x 44 grid leaves 1152 cells here; glyphs that find no free one are dropped.
    for (int i = 256; i < static_cast<int>(cells.size()) && next != extras.end(); ++i) {
        if (pictogramFor(i)) continue;
        cells[static_cast<size_t>(i)] = {*next++, true, true, nullptr};
    }
    for (const auto& p : pictograms()) {
        // The index is unchecked, so p.cell must lie between 0 and 1407. A code page cell keeps
        // its character mapping under the pictogram; a later cell stays unmapped.
        auto& cell = cells[static_cast<size_t>(p.cell)];
        cell.pictogram = &p;
        cell.drawn = true;
    }
    return cells;
}

}  // namespace atlas
