#include "content/font_file.h"

#include <cstdint>
#include <map>
#include <vector>

#include <fmt/format.h>

// The font reader is compiled privately into this file, so the checker needs no GUI library and
// cannot collide with the copy the GUI links.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "content/json_parse.h"

namespace font_file {
namespace {

using Bytes = std::string;

// Font files store numbers with the high byte first, so the bytes 1 and 2 give 258. The casts keep
// bytes above 127 from turning negative where char is signed. Nothing is bounds-checked here:
// callers must know that at + 1 lies inside the data.
std::uint32_t u16(const Bytes& data, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at]) << 8 | static_cast<unsigned char>(data[at + 1]));
}
std::uint32_t u32(const Bytes& data, std::size_t at) { return u16(data, at) << 16 | u16(data, at + 2); }

struct Table {
    // Counted from the start of the file even for a font inside a collection, so `start` is not
    // added to it.
    std::size_t offset;
    std::size_t length;
};
using Tables = std::map<std::string, Table>;

// The rasteriser reads fixed fields of these tables without checking their lengths.
const std::map<std::string, std::size_t> shortestTables = {{"cmap", 4}, {"head", 54}, {"hhea", 36}, {"maxp", 6}};

constexpr std::size_t offsetTableSize = 12;
constexpr std::size_t tableRecordSize = 16;

std::optional<std::string> readTables(const Bytes& data, std::size_t start, Tables& tables) {
    const auto cutShort = std::string("is cut short: its table directory runs past the end of the file");
    if (start + offsetTableSize > data.size()) return cutShort;
    const std::size_t count = u16(data, start + 4);
    // A font at offset 0 with 10 tables needs 12 + 10 * 16 = 172 bytes.
    if (start + offsetTableSize + count * tableRecordSize > data.size()) return cutShort;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = start + offsetTableSize + i * tableRecordSize;
        const auto tag = data.substr(record, 4);
        const Table table{u32(data, record + 8), u32(data, record + 12)};
        if (table.offset + table.length > data.size()) {
            return fmt::format("is cut short: its \"{}\" table runs past the end of the file ({} bytes)", tag, data.size());
        }
        tables.emplace(tag, table);  // the rasteriser takes the first of a tag
    }
    // A table that is absent passes here; whether the font can do without it is left to
    // stbtt_InitFont.
    for (const auto& [tag, shortest] : shortestTables) {
        const auto found = tables.find(tag);
        if (found != tables.end() && found->second.length < shortest) {
            return fmt::format("its \"{}\" table is cut short ({} bytes)", tag, found->second.length);
        }
    }
    if (const auto cmap = tables.find("cmap"); cmap != tables.end()) {
        // The header takes 4 bytes and each encoding record 8, so 3 records need 28. The count at
        // byte 2 can be read because a length of at least 4 was checked just above.
        if (4 + 8 * u16(data, cmap->second.offset + 2) > cmap->second.length) return "its \"cmap\" table is cut short";
    }
    return std::nullopt;
}

// The character map found, the glyph locations and the horizontal metrics lie inside their tables.
std::optional<std::string> glyphTablesFault(const Bytes& data, const stbtt_fontinfo& font, const Tables& tables) {
    const auto& cmap = tables.at("cmap");
    const std::size_t map = static_cast<std::size_t>(font.index_map);
    if (map + 8 > cmap.offset + cmap.length) return "its character map lies outside the \"cmap\" table";
    const auto format = u16(data, map);
    // Formats from 8 up keep a 32-bit length at byte 4, the older ones a 16-bit length at byte 2;
    // the 8 bytes required above cover both.
    const std::size_t mapLength = format >= 8 ? u32(data, map + 4) : u16(data, map + 2);
    if (map + mapLength > cmap.offset + cmap.length) return "its character map runs past the \"cmap\" table";

    const auto hmtx = tables.find("hmtx");
    const std::size_t metrics = u16(data, static_cast<std::size_t>(font.hhea) + 34);
    if (hmtx == tables.end() || hmtx->second.length < 4 * metrics) return "its \"hmtx\" table is missing or cut short";

    if (font.glyf == 0) return std::nullopt;  // outlines in a CFF table
    const auto& loca = tables.at("loca");
    const auto& glyf = tables.at("glyf");
    const std::size_t entry = font.indexToLocFormat == 0 ? 2 : 4;
    const auto glyphs = static_cast<std::size_t>(font.numGlyphs);
    // The table has one entry more than there are glyphs, marking where the last one ends: 100
    // glyphs with 2-byte entries need 202 bytes.
    if (loca.length < (glyphs + 1) * entry) return "its \"loca\" table is cut short";
    for (std::size_t glyph = 0; glyph <= glyphs; ++glyph) {
        const std::size_t at = loca.offset + glyph * entry;
        // The short form stores half the offset, so an entry of 150 means byte 300.
        const std::size_t offset = entry == 2 ? 2 * u16(data, at) : u32(data, at);
        if (offset > glyf.length) return fmt::format("glyph {} lies outside the \"glyf\" table", glyph);
    }
    return std::nullopt;
}

// Every window writes numbers and names in plain ASCII, whatever the language.
std::optional<std::string> missingGlyphsFault(const stbtt_fontinfo& font) {
    constexpr int first = 0x20;
    constexpr int last = 0x7e;
    int missing = 0;
    char example = 0;
    for (int c = first; c <= last; ++c) {
        // Index 0 is the glyph drawn in place of characters the font lacks, so it counts as
        // missing.
        if (stbtt_FindGlyphIndex(&font, c) != 0) continue;
        if (missing++ == 0) example = static_cast<char>(c);
    }
    if (missing == 0) return std::nullopt;
    return fmt::format("has no glyph for {} of the {} printable ASCII characters, '{}' among them", missing,
                       last - first + 1, example);
}

}  // namespace

std::optional<std::string> fault(const std::string& path) {
    const auto file = content_json::readText(path);
    if (file.fault) return file.missing ? "does not exist" : *file.fault;
    const Bytes& data = file.text;
    if (data.empty()) return "is empty";
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // A font collection's header names its first font 12 bytes in.
    if (data.size() < offsetTableSize + 4) return "is not a TrueType or OpenType font (too short)";
    const int start = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (start < 0) return "is not a TrueType or OpenType font";
    Tables tables;
    if (auto fault = readTables(data, static_cast<std::size_t>(start), tables)) return fault;
    stbtt_fontinfo font{};
    if (!stbtt_InitFont(&font, bytes, start)) {
        return "lacks a table every font needs (cmap, head, hhea, hmtx, and loca with glyf or CFF)";
    }
    if (auto fault = glyphTablesFault(data, font, tables)) return fault;
    return missingGlyphsFault(font);
}

}  // namespace font_file
