// Builds the glyph atlas the game draws its world with, from a TrueType font:
//   atlas-gen <font.ttf> <output directory>
// writes cp437_20x20_sprites.png (white glyphs on transparent, tinted by the game),
// cp437_20x20_sprites.json (the cell rectangles) and cp437_mappings.json (cell to character).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <kelvaro_cli/command_line.h>
#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include "cell_plan.h"

namespace {

using json = nlohmann::json;
using namespace atlas;

constexpr std::string_view usage =
    "usage: atlas-gen FONT.ttf OUTPUT-DIR\n"
    "Draws the glyph atlas from the TrueType font into OUTPUT-DIR: cp437_20x20_sprites.png,\n"
    "cp437_20x20_sprites.json and cp437_mappings.json.\n";

// 640 x 880 pixels.
constexpr int atlasWidth = atlasColumns * cellSize;
constexpr int atlasHeight = atlasRows * cellSize;

// Encodes up to three bytes, so cp must not exceed U+FFFF. U+2588 becomes E2 96 88.
std::string utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Pads to four digits, so U+41 gives 0041. This equals the UTF-16 unit only up to U+FFFF.
std::string hex4(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(cp));
    return buffer;
}

// A pictogram takes precedence over the font, so its cell is filled even where the font has no
// such glyph.
CellAlpha draw(const CellPlan& plan, const GlyphRaster& font) {
    if (plan.pictogram) {
        CellAlpha cell{};
        for (int y = 0; y < cellSize; ++y) {
            for (int x = 0; x < cellSize; ++x) cell[static_cast<size_t>(y * cellSize + x)] = pictogramAlpha(*plan.pictogram, x, y);
        }
        return cell;
    }
    return plan.drawn ? font.render(plan.codePoint) : CellAlpha{};
}

std::vector<unsigned char> paint(const std::vector<CellPlan>& cells, const GlyphRaster& font) {
    std::vector<unsigned char> rgba(static_cast<size_t>(atlasWidth * atlasHeight * 4), 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        const CellAlpha alpha = draw(cells[i], font);
        // Cells run row by row: cell 33 is column 1 of row 1, so left and top are both 20.
        // frames() repeats this arithmetic and must change together with it.
        const int left = static_cast<int>(i) % atlasColumns * cellSize;
        const int top = static_cast<int>(i) / atlasColumns * cellSize;
        for (int y = 0; y < cellSize; ++y) {
            for (int x = 0; x < cellSize; ++x) {
                const unsigned char a = alpha[static_cast<size_t>(y * cellSize + x)];
                if (a == 0) continue;
                // Four bytes a pixel: the first pixel of cell 33 is at (20 * 640 + 20) * 4 =
                // 51280.
                auto* px = &rgba[static_cast<size_t>(((top + y) * atlasWidth + left + x) * 4)];
                px[0] = px[1] = px[2] = 255;
                px[3] = a;
            }
        }
    }
    return rgba;
}

// Blank cells are listed too, so that the position in the list equals the cell number.
json frames(const std::vector<CellPlan>& cells) {
    json list = json::array();
    for (size_t i = 0; i < cells.size(); ++i) {
        const int n = static_cast<int>(i);
        list.push_back({{"filename", "cp437_20x20-" + std::to_string(n) + ".png"},
                        {"frame",
                         {{"x", n % atlasColumns * cellSize},
                          {"y", n / atlasColumns * cellSize},
                          {"w", cellSize},
                          {"h", cellSize}}}});
    }
    return {{"frames", list}};
}

json mappings(const std::vector<CellPlan>& cells) {
    json list = json::array();
    for (size_t i = 0; i < cells.size(); ++i) {
        // Cells without a character are left out, so sprite_number, not the position in the list,
        // identifies the cell.
        if (!cells[i].mapped) continue;
        list.push_back({{"sprite_number", static_cast<int>(i)},
                        {"codepoint_UTF16", hex4(cells[i].codePoint)},
                        {"char_cp437", utf8(cells[i].codePoint)}});
    }
    return list;
}

// dump() throws on strings that are not valid UTF-8, so the text from utf8() has to be well
// formed. The indent is one space.
void writeJSON(const std::filesystem::path& path, const json& value) {
    std::ofstream out{path};
    out << value.dump(1) << '\n';
    // One check after writing also catches a failed open, since output to an unopened stream
    // leaves it in a failed state.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = cli::arguments(argc, argv);
    if (cli::asksForHelp(arguments)) return cli::help(usage);
    if (const auto* option = cli::firstOption(arguments)) return cli::refuse("atlas-gen", cli::unknownOption(*option), usage);
    if (arguments.size() != 2) {
        return cli::refuse("atlas-gen", "a font and an output folder, not " + std::to_string(arguments.size()) + " arguments",
                           usage);
    }
    try {
        const GlyphRaster font{arguments[0]};
        const std::filesystem::path dir{arguments[1]};
        std::filesystem::create_directories(dir);
        const auto cells = planCells(font);
        const auto rgba = paint(cells, font);
        const auto png = (dir / "cp437_20x20_sprites.png").string();
        if (!stbi_write_png(png.c_str(), atlasWidth, atlasHeight, 4, rgba.data(), atlasWidth * 4)) {
            throw std::runtime_error("cannot write " + png);
        }
        writeJSON(dir / "cp437_20x20_sprites.json", frames(cells));
        writeJSON(dir / "cp437_mappings.json", mappings(cells));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "atlas-gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
