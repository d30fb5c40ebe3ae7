/*
 * Checks the generated glyph atlas from two sides: the lookup tables that init::loadJSONData
 * fills, and the pixels of the image itself. The tables are global, so the fixture clears and
 * reloads them around each test. Frames from the tables then select the rectangles inspected in
 * the image. Paths are relative, so the tests must run from the directory that holds assets.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>
#include <raylib.h>

#include "content/content.h"

// The atlas files are generated into assets/graphics by the build before the tests run.
namespace {

const std::string graphics = "assets/graphics/";

// A missing file leaves the stream unreadable, and parse then throws, which fails the calling
// test.
nlohmann::json readJSON(const std::string& name) {
    std::ifstream in{graphics + name};
    return nlohmann::json::parse(in);
}

struct CellPixels {
    int painted = 0;
    // Stays true for a cell with nothing painted, so it means something only together with
    // painted.
    bool allWhite = true;
};

CellPixels inspect(const Image& atlas, const Rectangle& frame) {
    CellPixels result;
    for (int y = 0; y < static_cast<int>(frame.height); ++y) {
        for (int x = 0; x < static_cast<int>(frame.width); ++x) {
            const Color c = GetImageColor(atlas, static_cast<int>(frame.x) + x, static_cast<int>(frame.y) + y);
            // Fully transparent pixels are skipped whatever their colour; partly transparent ones
            // count as painted and must be white.
            if (c.a == 0) continue;
            ++result.painted;
            result.allWhite = result.allWhite && c.r == 255 && c.g == 255 && c.b == 255;
        }
    }
    return result;
}

class GlyphAtlas : public ::testing::Test {
protected:
    void SetUp() override {
        init::clearContentTables();
        init::setAssetsDirectory("assets");
        init::loadJSONData();
    }
    void TearDown() override { init::clearContentTables(); }
};

TEST_F(GlyphAtlas, MappingsGiveEveryCP437CellItsUnicodeCodePoint) {
    for (int cell = 0; cell < 256; ++cell) EXPECT_TRUE(spriteNumberToCP437_char_and_UTF16.contains(cell)) << cell;
    const std::tuple<int, int> samples[] = {{0, 0},        {1, 0x263A},   {65, 0x41},    {123, 0x7B},
                                            {127, 0x2302}, {176, 0x2591}, {217, 0x2518}, {225, 0xDF},
                                            {244, 0x2320}, {255, 0xA0}};
    for (const auto& [cell, codePoint] : samples) {
        EXPECT_EQ(spriteNumberToCP437_char_and_UTF16[cell].second, codePoint) << cell;
    }
    EXPECT_EQ(CP437_charToSpriteNumber['A'], 65);
    EXPECT_EQ(CP437_charToSpriteNumber['{'], 123);
    const auto mappings = readJSON("cp437_mappings.json");
    // These three bytes are the UTF-8 form of U+263A, the code point sampled for cell 1 above.
    EXPECT_EQ(mappings.at(1).at("char_cp437"), "\xe2\x98\xba");  // the smiling face
}

TEST_F(GlyphAtlas, FramesAreDistinctTwentyPixelCellsInsideTheImage) {
    Image atlas = LoadImage((graphics + "cp437_20x20_sprites.png").c_str());
    ASSERT_NE(atlas.data, nullptr);
    ASSERT_TRUE(spriteDrawFrames.contains(1371));
    std::set<std::pair<float, float>> corners;
    for (const auto& [cell, frame] : spriteDrawFrames) {
        EXPECT_EQ(frame.width, 20) << cell;
        EXPECT_EQ(frame.height, 20) << cell;
        EXPECT_LE(frame.x + frame.width, static_cast<float>(atlas.width)) << cell;
        EXPECT_LE(frame.y + frame.height, static_cast<float>(atlas.height)) << cell;
        // insert reports false for a corner already in the set, so two cells sharing a frame fail
        // here.
        EXPECT_TRUE(corners.insert({frame.x, frame.y}).second) << cell;
    }
    UnloadImage(atlas);
}

TEST_F(GlyphAtlas, GlyphsAndTheNamedCellsArePaintedWhiteAndBlanksStayEmpty) {
    Image atlas = LoadImage((graphics + "cp437_20x20_sprites.png").c_str());
    ASSERT_NE(atlas.data, nullptr);
    // 225 and 244 are the sprites the worker tests expect on a built table and trophy; 1371 lies
    // beyond the 256 code page cells.
    for (const int cell : {1, 64, 65, 123, 176, 217, 219, 225, 244, 1371}) {
        const CellPixels pixels = inspect(atlas, spriteDrawFrames[cell]);
        EXPECT_GE(pixels.painted, 20) << cell;
        EXPECT_TRUE(pixels.allWhite) << cell;
    }
    for (const int cell : {0, 32, 255}) EXPECT_EQ(inspect(atlas, spriteDrawFrames[cell]).painted, 0) << cell;
    // 20 x 20 = 400 pixels.
    EXPECT_EQ(inspect(atlas, spriteDrawFrames[219]).painted, 400);  // the full block fills its cell
    UnloadImage(atlas);
}

}  // namespace
