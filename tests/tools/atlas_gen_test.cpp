#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

// The decoder is compiled privately into this file, as the content checker compiles its own.
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "content/content.h"

// The build generates the atlas files into its own graphics/ before the tests run; the shipped
// tree holds none of them, so loading it reads the build's.
namespace {

std::string generated(const std::string& name) { return init::generatedGraphicsDirectory() + "/" + name; }

nlohmann::json readJSON(const std::string& name) {
    std::ifstream in{generated(name)};
    return nlohmann::json::parse(in);
}

struct AtlasPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    [[nodiscard]] unsigned char alpha(int x, int y) const { return rgba[static_cast<std::size_t>((y * width + x) * 4 + 3)]; }
    [[nodiscard]] bool white(int x, int y) const {
        const auto at = static_cast<std::size_t>((y * width + x) * 4);
        return rgba[at] == 255 && rgba[at + 1] == 255 && rgba[at + 2] == 255;
    }
};

AtlasPixels loadAtlas() {
    AtlasPixels image;
    int channels = 0;
    unsigned char* pixels = stbi_load(generated("cp437_20x20_sprites.png").c_str(), &image.width, &image.height, &channels, 4);
    if (pixels == nullptr) return image;
    image.rgba.assign(pixels, pixels + static_cast<std::ptrdiff_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

struct CellPixels {
    int painted = 0;
    // Stays true for a cell with nothing painted, so it means something only together with
    // painted.
    bool allWhite = true;
};

CellPixels inspect(const AtlasPixels& atlas, const Rectangle& frame) {
    CellPixels result;
    for (int y = 0; y < static_cast<int>(frame.height); ++y) {
        for (int x = 0; x < static_cast<int>(frame.width); ++x) {
            const int px = static_cast<int>(frame.x) + x;
            const int py = static_cast<int>(frame.y) + y;
            if (atlas.alpha(px, py) == 0) continue;
            ++result.painted;
            result.allWhite = result.allWhite && atlas.white(px, py);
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
    const AtlasPixels atlas = loadAtlas();
    ASSERT_FALSE(atlas.rgba.empty());
    ASSERT_TRUE(spriteDrawFrames.contains(1371));
    std::set<std::pair<float, float>> corners;
    for (const auto& [cell, frame] : spriteDrawFrames) {
        EXPECT_EQ(frame.width, 20) << cell;
        EXPECT_EQ(frame.height, 20) << cell;
        EXPECT_LE(frame.x + frame.width, static_cast<float>(atlas.width)) << cell;
        EXPECT_LE(frame.y + frame.height, static_cast<float>(atlas.height)) << cell;
        EXPECT_TRUE(corners.insert({frame.x, frame.y}).second) << cell;
    }
}

TEST_F(GlyphAtlas, GlyphsAndTheNamedCellsArePaintedWhiteAndBlanksStayEmpty) {
    const AtlasPixels atlas = loadAtlas();
    ASSERT_FALSE(atlas.rgba.empty());
    for (const int cell : {1, 64, 65, 123, 176, 217, 219, 225, 244, 1371}) {
        const CellPixels pixels = inspect(atlas, spriteDrawFrames[cell]);
        EXPECT_GE(pixels.painted, 20) << cell;
        EXPECT_TRUE(pixels.allWhite) << cell;
    }
    for (const int cell : {0, 32, 255}) EXPECT_EQ(inspect(atlas, spriteDrawFrames[cell]).painted, 0) << cell;
    EXPECT_EQ(inspect(atlas, spriteDrawFrames[219]).painted, 400);  // the full block fills its cell
}

}  // namespace
