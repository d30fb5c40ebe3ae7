// Checks of what is drawn: colours, the glyph atlas and its character map, tile
// definitions and animations.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>

#include <boost/algorithm/string.hpp>
#include <fmt/format.h>

// The decoder is compiled privately into this file, so the checker needs no image library and
// cannot collide with the copy the drawing library carries.
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "content/content.h"
#include "content/content_check_files.h"
#include "content/json_parse.h"

namespace content_check {
namespace {

// The keys of each kind of object, so a misspelt one is reported rather than ignored.
const std::vector<std::string> colorKeys = {"name", "r", "g", "b"};
const std::vector<std::string> atlasKeys = {"frames"};
const std::vector<std::string> atlasFrameKeys = {"filename", "frame"};
// checkAtlasFrames also walks this list to demand each key, so a key added here becomes required
// in every frame rectangle, not merely permitted.
const std::vector<std::string> rectangleKeys = {"x", "y", "w", "h"};
const std::vector<std::string> mappingKeys = {"sprite_number", "codepoint_UTF16", "char_cp437"};
// Required and optional properties share this list. A new tile property has to be added here as
// well as in checkTile, or onlyKnownKeys will treat it as unknown.
const std::vector<std::string> tileKeys = {
    "id",         "name",         "desc",         "char_cp437",       "sprite_number",    "fg_color",     "bg_color",
    "impassable", "destructible", "random_chars", "random_fg_colors", "random_bg_colors", "can_be_made_into_mulch"};
const std::vector<std::string> randomColorKeys = {"enabled", "colors"};
const std::vector<std::string> randomCharKeys = {"enabled", "sprite_number_list"};
const std::vector<std::string> destructibleKeys = {"items", "replaceWith"};
const std::vector<std::string> itemKeys = {"id", "min", "max"};
const std::vector<std::string> animationKeys = {"frames"};
const std::vector<std::string> frameKeys = {"sprite_number", "fg_color", "bg_color", "duration_seconds"};

// The order of the tests matters: the length cap and the digit test leave std::stoi nothing it
// could throw on. "255" and "007" pass, "256" fails on its value, "-1" fails at the digit test and
// "0255" on its length.
bool isDecimalByte(const std::string& text) {
    if (text.empty() || text.size() > 3) return false;
    // The lambda takes unsigned char because std::isdigit is undefined for negative values, which
    // the bytes of non-ASCII text can be when char is signed.
    if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    return std::stoi(text) <= 255;
}

// Tests the characters only, not the length or the value: "2588" passes, while "0x41" fails at the
// x. The empty test is needed because std::all_of is true for an empty range.
bool isHex(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// Needs indexColors to have filled the index first, otherwise every name is reported. The look-up
// ignores case, as "Red" and "red" both become "RED", but the report quotes the text as the file
// has it.
void checkColorName(const FileChecker& file, const json& name, const Path& path, const ContentIndex& index) {
    if (!file.expect(name, path, Kind::STRING)) return;
    const auto text = name.get<std::string>();
    if (!index.colors.contains(boost::to_upper_copy(text))) {
        const std::vector<std::string> known(index.colors.begin(), index.colors.end());
        file.report(path, fmt::format("colour \"{}\" is not in the colour table{}", text, suggestion(text, known)));
    }
}

// "NONE" is no colour at all in an animation frame.
void checkFrameColor(const FileChecker& file, const json& frame, const Path& path, const std::string& key,
                     const ContentIndex& index) {
    const json* name = file.require(frame, path, key, Kind::STRING);
    // The comparison is exact, so "none" in lower case goes on to the colour table like any other
    // name.
    if (name && *name != "NONE") checkColorName(file, *name, path / key, index);
}

// True when the cell is one the atlas has (or the atlas is unknown).
bool checkAtlasCell(const FileChecker& file, const json& cell, const Path& path, const ContentIndex& index) {
    if (!file.expect(cell, path, Kind::INTEGER)) return false;
    const auto number = cell.get<std::int64_t>();
    const bool fitsInt = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    if (!fitsInt || (index.atlasKnown && !index.atlasCells.contains(static_cast<int>(number)))) {
        file.report(path, fmt::format("atlas cell {} does not exist", cell.dump()));
        return false;
    }
    return true;
}

// Runs once for the foreground and once for the background, with key choosing the property and its
// path. A tile without the property is fine, but once it is there the "colors" list is demanded
// whatever "enabled" says.
void checkRandomColors(const FileChecker& file, const json& tile, const Path& path, const std::string& key,
                       const ContentIndex& index) {
    const json* random = file.optional(tile, path, key, Kind::OBJECT);
    if (!random) return;
    file.onlyKnownKeys(*random, path / key, randomColorKeys);
    file.require(*random, path / key, "enabled", Kind::BOOLEAN);
    if (const json* colors = file.requireList(*random, path / key, "colors", Kind::STRING)) {
        for (std::size_t i = 0; i < colors->size(); ++i) {
            checkColorName(file, (*colors)[i], path / key / "colors" / i, index);
        }
    }
}

void checkRandomChars(const FileChecker& file, const json& tile, const Path& path, const ContentIndex& index) {
    const json* random = file.optional(tile, path, "random_chars", Kind::OBJECT);
    if (!random) return;
    const Path here = path / "random_chars";
    file.onlyKnownKeys(*random, here, randomCharKeys);
    file.require(*random, here, "enabled", Kind::BOOLEAN);
    // Unlike the list in the random colours, this one may be left out, so its absence has to be
    // settled before requireList asks for it.
    if (!random->contains("sprite_number_list")) return;
    if (const json* cells = file.requireList(*random, here, "sprite_number_list", Kind::INTEGER)) {
        for (std::size_t i = 0; i < cells->size(); ++i) {
            checkAtlasCell(file, (*cells)[i], here / "sprite_number_list" / i, index);
        }
    }
}

// The replacement is looked up in the index rather than among the tiles checked so far, so a tile
// may name one that is defined further down the file. That needs indexTiles to have run over the
// whole file beforehand.
void checkDestructible(const FileChecker& file, const json& tile, const Path& path, const ContentIndex& index) {
    const json* destructible = file.optional(tile, path, "destructible", Kind::OBJECT);
    if (!destructible) return;
    const Path here = path / "destructible";
    file.onlyKnownKeys(*destructible, here, destructibleKeys);
    if (const json* items = file.require(*destructible, here, "items", Kind::ARRAY)) {
        for (std::size_t i = 0; i < items->size(); ++i) {
            const auto& item = (*items)[i];
            // An entry of the wrong kind is skipped, not fatal, so the remaining items and
            // "replaceWith" are still checked in the same run.
            if (!file.expect(item, here / "items" / i, Kind::OBJECT)) continue;
            file.onlyKnownKeys(item, here / "items" / i, itemKeys);
            file.require(item, here / "items" / i, "id", Kind::STRING);
            file.require(item, here / "items" / i, "min", Kind::INTEGER);
            file.require(item, here / "items" / i, "max", Kind::INTEGER);
        }
    }
    const json* replacement = file.require(*destructible, here, "replaceWith", Kind::STRING);
    // Tile ids are compared exactly, case included, because indexTiles stores them as written.
    // Colour names differ in this.
    if (replacement && !index.tiles.contains(replacement->get<std::string>())) {
        file.report(here / "replaceWith", fmt::format("no tile definition with id {}", replacement->dump()));
    }
}

// A tile names its glyph twice, as a character and as the atlas cell drawn (`cell`, one that
// exists, or null): the character must be one of the character map, and the cell the one the map
// gives it, or the two say different things.
void checkTileGlyph(const FileChecker& file, const Path& path, const json* glyph, const json* cell,
                    const ContentIndex& index) {
    if (!glyph || !index.glyphsKnown) return;
    const auto character = glyph->get<std::string>();
    if (character.empty()) return;
    const auto known = index.glyphCells.find(character);
    if (known == index.glyphCells.end()) {
        file.report(path / "char_cp437",
                    fmt::format("{} is not a character of the character map (graphics/cp437_mappings.json): a tile "
                                "shows one of its glyphs",
                                glyph->dump()));
        return;
    }
    if (cell && cell->get<std::int64_t>() != known->second) {
        file.report(path / "sprite_number",
                    fmt::format("atlas cell {} is drawn, but char_cp437 {} is cell {} in the character map",
                                cell->dump(), glyph->dump(), known->second));
    }
}

void checkTile(const FileChecker& file, const json& tile, const Path& path, const ContentIndex& index) {
    if (!file.expect(tile, path, Kind::OBJECT)) return;
    file.onlyKnownKeys(tile, path, tileKeys);
    for (const char* key : {"id", "name", "desc"}) file.require(tile, path, key, Kind::STRING);
    const json* glyph = file.require(tile, path, "char_cp437", Kind::STRING);
    if (glyph && glyph->get<std::string>().empty()) file.report(path / "char_cp437", "empty string");
    const json* cell = file.require(tile, path, "sprite_number", Kind::INTEGER);
    if (cell && !checkAtlasCell(file, *cell, path / "sprite_number", index)) cell = nullptr;
    checkTileGlyph(file, path, glyph, cell, index);
    for (const char* key : {"fg_color", "bg_color"}) {
        if (const json* color = file.require(tile, path, key, Kind::STRING)) checkColorName(file, *color, path / key, index);
    }
    file.require(tile, path, "impassable", Kind::BOOLEAN);
    checkDestructible(file, tile, path, index);
    checkRandomColors(file, tile, path, "random_fg_colors", index);
    checkRandomColors(file, tile, path, "random_bg_colors", index);
    checkRandomChars(file, tile, path, index);
}

// A cell the game draws from must lie inside the image it is cut from, or nothing is drawn.
void checkCellInImage(const FileChecker& file, const json& rectangle, const Path& path, const ContentIndex& index) {
    // The caller must already have found all four keys to be integers: at() throws on a missing
    // key, and get() would throw on a string.
    const auto x = rectangle.at("x").get<std::int64_t>();
    const auto y = rectangle.at("y").get<std::int64_t>();
    const auto w = rectangle.at("w").get<std::int64_t>();
    const auto h = rectangle.at("h").get<std::int64_t>();
    // Tested before the image size is consulted, so an empty cell is reported even when the image
    // did not decode. The return keeps the same cell from being reported a second time as outside
    // the image.
    if (w < 1 || h < 1) {
        file.report(path, fmt::format("a cell of {} x {} pixels shows nothing", w, h));
        return;
    }
    // The size is unset when indexAtlasImage failed, and it has already reported why, so the
    // bounds are left unchecked here.
    if (!index.atlasImageSize) return;
    const auto [width, height] = *index.atlasImageSize;
    // The cell size is subtracted from the image instead of added to the position, because x + w
    // could overflow for huge values in the file. In an image 256 wide, a cell 16 wide may start
    // at 240 but not at 241. A cell wider than the image makes the limit negative, so no x can
    // pass.
    if (x < 0 || y < 0 || x > width - w || y > height - h) {
        file.report(path, fmt::format("cell at x {}, y {}, {} x {} pixels, lies outside the {} x {} atlas image", x, y,
                                      w, h, width, height));
    }
}

void checkAnimationFrame(const FileChecker& file, const json& frame, const Path& path, const ContentIndex& index) {
    if (!file.expect(frame, path, Kind::OBJECT)) return;
    file.onlyKnownKeys(frame, path, frameKeys);
    if (const json* cell = file.require(frame, path, "sprite_number", Kind::INTEGER)) {
        checkAtlasCell(file, *cell, path / "sprite_number", index);
    }
    checkFrameColor(file, frame, path, "fg_color", index);
    checkFrameColor(file, frame, path, "bg_color", index);
    const json* duration = file.require(frame, path, "duration_seconds", Kind::NUMBER);
    // Whole numbers and fractions are both read as double: 0.1 passes, while 0 and -1 are
    // reported.
    if (duration && duration->get<double>() <= 0) {
        file.report(path / "duration_seconds", "a frame must last more than 0 seconds");
    }
}

}  // namespace

// Malformed entries are passed over in silence because checkColors reports them. Names that differ
// only in case collapse into one entry of the set.
void indexColors(const json& colors, ContentIndex& index) {
    if (!colors.is_array()) return;
    for (const auto& color : colors) {
        // The order of these tests matters: operator[] on a const object is undefined for a
        // missing key, so contains has to come first.
        if (color.is_object() && color.contains("name") && color["name"].is_string()) {
            index.colors.insert(boost::to_upper_copy(color["name"].get<std::string>()));
        }
    }
}

void indexAtlasCells(const json& atlas, ContentIndex& index) {
    if (!atlas.is_object() || !atlas.contains("frames") || !atlas["frames"].is_array()) return;
    // Set as soon as "frames" is an array, even an empty one. From then on a cell number without a
    // matching frame is a fault; before that, checkAtlasCell tests the range only.
    index.atlasKnown = true;
    for (const auto& frame : atlas["frames"]) {
        if (!frame.is_object() || !frame.contains("filename") || !frame["filename"].is_string()) continue;
        try {
            index.atlasCells.insert(init::spriteNumberFromFilename(frame["filename"].get<std::string>()));
        } catch (const std::exception&) {
            // Reported by checkAtlasFrames.
        }
    }
}

// Keeps ids as written, and a repeated id leaves a single entry. The set therefore cannot reveal
// duplicates, which checkTiles finds with a set of its own.
void indexTiles(const json& tiles, ContentIndex& index) {
    if (!tiles.is_array()) return;
    for (const auto& tile : tiles) {
        if (tile.is_object() && tile.contains("id") && tile["id"].is_string()) index.tiles.insert(tile["id"].get<std::string>());
    }
}

void indexGlyphs(const json& mappings, ContentIndex& index) {
    if (!mappings.is_array()) return;
    index.glyphsKnown = true;
    for (const auto& mapping : mappings) {
        if (!mapping.is_object() || !mapping.contains("char_cp437") || !mapping["char_cp437"].is_string() ||
            !mapping.contains("sprite_number") || !mapping["sprite_number"].is_number_integer()) {
            continue;  // reported by checkCharacterMappings
        }
        index.glyphCells.emplace(mapping["char_cp437"].get<std::string>(), mapping["sprite_number"].get<std::int64_t>());
    }
}

// Each failure is reported against the file as a whole and leaves atlasImageSize unset, which is
// how checkCellInImage knows to skip its bounds test.
void indexAtlasImage(const FileChecker& image, ContentIndex& index) {
    const auto file = content_json::readText(image.file());
    if (file.fault) {
        image.report(Path{}, file.missing ? generatedFileMissing : *file.fault);
        return;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The decoder takes its length as an int, so the size is capped to keep the conversion from
    // going negative. The final 0 keeps the image's own number of channels. The pixels are needed
    // only to prove that decoding works, and the deleter frees them on every way out.
    const std::unique_ptr<unsigned char, void (*)(void*)> pixels{
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(file.text.data()),
                              static_cast<int>(std::min<std::size_t>(file.text.size(), INT_MAX)), &width, &height,
                              &channels, 0),
        stbi_image_free};
    if (!pixels) {
        image.report(Path{}, fmt::format("cannot be decoded as an image; the decoder says \"{}\"", stbi_failure_reason()));
        return;
    }
    index.atlasImageSize = std::pair<std::int64_t, std::int64_t>{width, height};
}

void checkColors(const FileChecker& file, const json& colors, const ContentIndex&) {
    if (!file.expect(colors, Path{}, Kind::ARRAY)) return;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const Path path = Path{} / i;
        if (!file.expect(colors[i], path, Kind::OBJECT)) continue;
        file.onlyKnownKeys(colors[i], path, colorKeys);
        file.require(colors[i], path, "name", Kind::STRING);
        // Channels are written as strings in this file, so "r": "255" is right and a bare 255 is a
        // fault of kind.
        for (const char* channel : {"r", "g", "b"}) {
            const json* value = file.require(colors[i], path, channel, Kind::STRING);
            if (value && !isDecimalByte(value->get<std::string>())) {
                file.report(path / channel, fmt::format("{} is not a decimal number from 0 to 255", value->dump()));
            }
        }
    }
}

void checkAtlasFrames(const FileChecker& file, const json& atlas, const ContentIndex& index) {
    if (!file.expect(atlas, Path{}, Kind::OBJECT)) return;
    file.onlyKnownKeys(atlas, Path{}, atlasKeys);
    const json* frames = file.require(atlas, Path{}, "frames", Kind::ARRAY);
    if (!frames) return;
    for (std::size_t i = 0; i < frames->size(); ++i) {
        const Path path = Path{"/frames"} / i;
        const auto& frame = (*frames)[i];
        if (!file.expect(frame, path, Kind::OBJECT)) continue;
        file.onlyKnownKeys(frame, path, atlasFrameKeys);
        if (const json* name = file.require(frame, path, "filename", Kind::STRING)) {
            try {
                // Called only to see whether it throws; the number itself is discarded here, since
                // indexAtlasCells is what collects it.
                init::spriteNumberFromFilename(name->get<std::string>());
            } catch (const std::exception&) {
                file.report(path / "filename", fmt::format("no cell number in file name {}", name->dump()));
            }
        }
        if (const json* rectangle = file.require(frame, path, "frame", Kind::OBJECT)) {
            file.onlyKnownKeys(*rectangle, path / "frame", rectangleKeys);
            bool whole = true;
            // The call to require stands on the left of && so that it runs for every key. With
            // whole on the left, the first missing key would short-circuit the rest, and a
            // rectangle lacking both x and w would have only x reported.
            for (const auto& key : rectangleKeys) whole = file.require(*rectangle, path / "frame", key, Kind::INTEGER) && whole;
            if (whole) checkCellInImage(file, *rectangle, path / "frame", index);
        }
    }
}

void checkCharacterMappings(const FileChecker& file, const json& mappings, const ContentIndex& index) {
    if (!file.expect(mappings, Path{}, Kind::ARRAY)) return;
    for (std::size_t i = 0; i < mappings.size(); ++i) {
        const Path path = Path{} / i;
        if (!file.expect(mappings[i], path, Kind::OBJECT)) continue;
        file.onlyKnownKeys(mappings[i], path, mappingKeys);
        if (const json* cell = file.require(mappings[i], path, "sprite_number", Kind::INTEGER)) {
            checkAtlasCell(file, *cell, path / "sprite_number", index);
        }
        const json* codePoint = file.require(mappings[i], path, "codepoint_UTF16", Kind::STRING);
        // The code point is text holding bare hexadecimal digits, so "2588" is accepted and
        // "U+2588" is reported.
        if (codePoint && !isHex(codePoint->get<std::string>())) {
            file.report(path / "codepoint_UTF16", fmt::format("{} is not a hexadecimal number", codePoint->dump()));
        }
        const json* glyph = file.require(mappings[i], path, "char_cp437", Kind::STRING);
        if (glyph && glyph->get<std::string>().empty()) file.report(path / "char_cp437", "empty string");
    }
}

void checkTiles(const FileChecker& file, const json& tiles, const ContentIndex& index) {
    if (!file.expect(tiles, Path{}, Kind::ARRAY)) return;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        checkTile(file, tiles[i], Path{} / i, index);
        // value() throws on anything but an object, hence the test before it. A missing id comes
        // back as null, which the string test below turns away, so checkTile's report of it is not
        // doubled.
        const json id = tiles[i].is_object() ? tiles[i].value("id", json()) : json();
        // insert yields false in second when the id is already there. The first definition passes
        // and each later one is reported at its own position, so three tiles sharing an id give
        // two reports.
        if (id.is_string() && !seen.insert(id.get<std::string>()).second) {
            file.report(Path{} / i / "id", fmt::format("tile id {} defined twice; the later definition wins", id.dump()));
        }
    }
}

void checkAnimations(const FileChecker& file, const json& animations, const ContentIndex& index) {
    if (!file.expect(animations, Path{}, Kind::OBJECT)) return;
    // Animations are keyed by free names, so the names themselves are not held against a list;
    // only the keys inside each animation are.
    for (const auto& [name, animation] : animations.items()) {
        const Path path = Path{} / name;
        if (!file.expect(animation, path, Kind::OBJECT)) continue;
        file.onlyKnownKeys(animation, path, animationKeys);
        const json* frames = file.require(animation, path, "frames", Kind::ARRAY);
        if (!frames) continue;
        // No return is needed after this report, because the loop below does nothing for an empty
        // list.
        if (frames->empty()) file.report(path / "frames", "an animation needs at least one frame");
        for (std::size_t i = 0; i < frames->size(); ++i) checkAnimationFrame(file, (*frames)[i], path / "frames" / i, index);
    }
}

}  // namespace content_check
