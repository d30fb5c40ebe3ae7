// Renders single code points of a TrueType font into 20 x 20 alpha cells.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <stb_truetype.h>

namespace atlas {

inline constexpr int cellSize = 20;
using CellAlpha = std::array<unsigned char, cellSize * cellSize>;

class GlyphRaster {
public:
    explicit GlyphRaster(const std::string& fontPath);  // throws naming the file

    [[nodiscard]] bool has(char32_t codePoint) const;
    // Box-drawing and block glyphs fill the cell edge to edge so walls join; the others keep
    // their shape, centred on the font's baseline.
    [[nodiscard]] CellAlpha render(char32_t codePoint) const;

private:
    std::vector<unsigned char> fontData_;
    stbtt_fontinfo info_{};
    float scaleY_ = 0;
    float baseline_ = 0;  // pixels from the cell top
    int cellAdvance_ = 0;  // font units of one monospaced cell
};

}  // namespace atlas
