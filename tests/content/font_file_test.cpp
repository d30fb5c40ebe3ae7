// Font files decoded as the GUI's rasteriser decodes them: the installed fonts pass, and each way a
// file can fail to be a font says what is wrong, before the GUI library would stop on it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/font_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The tests need both fonts installed at these paths; DejaVu is also the source of the damaged
// copies.
const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const std::string nanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// A file that cannot be opened yields an empty string, not an error, so callers have to check the
// size.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FontFile : public ::testing::Test {
protected:
    FontFile() { fs::create_directories(folder_); }
    ~FontFile() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& bytes) const {
        const auto path = (folder_ / name).string();
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    [[nodiscard]] const fs::path& folder() const { return folder_; }

private:
    // Initialised before the constructor body runs, which is what lets that body create the
    // folder.
    fs::path folder_ = testsupport::uniqueTempPath("kelvaro-font-file");
};

TEST_F(FontFile, TheConfiguredFontsDecode) {
    EXPECT_EQ(font_file::fault(dejaVu), std::nullopt);
    EXPECT_EQ(font_file::fault(nanum), std::nullopt);
}

TEST_F(FontFile, EachWayOfNotBeingAFontIsNamed) {
    const auto font = bytesOf(dejaVu);
    // Stops here if the font is absent or tiny, since the cuts and the search below would then not
    // produce the faults they stand for.
    ASSERT_GT(font.size(), 100000u);
    // The table directory of DejaVu Sans Mono ends before byte 400; its tables lie far beyond.
    std::string tablesGone = font.substr(0, 400);
    std::string noCharacterMap = font;
    // The first "cmap" is the tag in the table directory. The replacement has the same length, so
    // no offset moves and only the lookup of that table fails.
    noCharacterMap.replace(noCharacterMap.find("cmap"), 4, "cmaq");
    struct Case {
        const char* what;
        std::string path;
        std::string fault;
    };
    // The four bytes 0, 1, 0, 0 are a valid TrueType signature, so only the length is wrong. Their
    // count is passed explicitly because the literal starts with a zero byte and would otherwise
    // give an empty string. A cut at 40 bytes falls inside the directory: 12 bytes of header, one
    // 16-byte record and part of the next.
    const std::vector<Case> cases = {
        {"missing", (folder() / "none.ttf").string(), "does not exist"},
        {"folder", folder().string(), "is a folder, not a file"},
        {"empty", write("empty.ttf", ""), "is empty"},
        {"text", write("notes.ttf", "These are the notes of a font, not a font at all.\n"),
         "is not a TrueType or OpenType font"},
        {"a few bytes", write("short.ttf", std::string("\0\1\0\0", 4)), "is not a TrueType or OpenType font (too short)"},
        {"cut in its directory", write("directory.ttf", font.substr(0, 40)),
         "is cut short: its table directory runs past the end of the file"},
        {"cut in half", write("half.ttf", font.substr(0, font.size() / 2)), "is cut short: its \""},
        {"tables cut off", write("tables.ttf", tablesGone), "is cut short: its \""},
        {"no character map", write("nocmap.ttf", noCharacterMap),
         "lacks a table every font needs (cmap, head, hhea, hmtx, and loca with glyf or CFF)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fault = font_file::fault(c.path);
        ASSERT_TRUE(fault.has_value());
        // Only the start is compared, because some messages go on to name a table.
        EXPECT_THAT(*fault, testing::StartsWith(c.fault));
    }
}

}  // namespace
