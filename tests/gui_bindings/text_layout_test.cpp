/*
 * Checks text layout as plain computation: a text, styled byte ranges and a wrap width go in, and
 * lines made of runs come out. The tests go through lay(), whose glyph callback returns a fixed
 * advance, so no font or ImGui context is needed and widths can be worked out by hand. Run offsets
 * count bytes from the start of the whole text, not of the line, which is why the helpers can look
 * up a byte across all lines.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <text_layout.h>

namespace {

using namespace text_layout;

constexpr ImU32 red = IM_COL32(255, 0, 0, 255);
constexpr ImU32 green = IM_COL32(0, 255, 0, 255);
constexpr ImU32 blue = IM_COL32(0, 0, 255, 255);
constexpr ImU32 plain = IM_COL32(200, 200, 200, 255);
constexpr ImU32 grey = IM_COL32(90, 90, 90, 255);

// Every glyph 10 units wide, so widths count glyphs.
std::vector<Line> lay(std::string_view text, std::vector<StyledRange> ranges, float wrapWidth = 0) {
    Options options;
    options.wrapWidth = wrapWidth;
    // The two fallback colours differ from each other and from the range colours, so a result
    // shows which source won.
    options.textColor = plain;
    options.disabledColor = grey;
    return layout(text, ranges, options, [](unsigned int) { return 10.0f; });
}

RangeStyle colored(ImU32 color) {
    RangeStyle s;
    s.textColor = color;
    return s;
}

// Rebuilds each line from its runs alone, so blanks and newlines that the layout dropped are
// missing here too. A line without runs gives an empty string.
std::vector<std::string> lineTexts(std::string_view text, const std::vector<Line>& lines) {
    std::vector<std::string> result;
    for (const auto& line : lines) {
        std::string s;
        for (const auto& run : line.runs) s += text.substr(run.begin, run.end - run.begin);
        result.push_back(s);
    }
    return result;
}

// Runs are half-open, so the byte at run.end belongs to what follows. A byte that no run covers,
// such as a blank dropped at a wrap, gives nullopt.
std::optional<GlyphStyle> styleAt(const std::vector<Line>& lines, int byte) {
    for (const auto& line : lines) {
        for (const auto& run : line.runs) {
            if (run.begin <= byte && byte < run.end) return run.style;
        }
    }
    return std::nullopt;
}

// Asks for bytes 0 to size - 1. value() throws for a byte outside every run, so size must stop
// before the first dropped byte.
std::vector<ImU32> textColors(const std::vector<Line>& lines, int size) {
    std::vector<ImU32> colors;
    for (int i = 0; i < size; ++i) colors.push_back(styleAt(lines, i).value().textColor);
    return colors;
}

// One wrapping example. The name becomes part of the test's name, so it must be unique and use
// only letters, digits and underscores.
struct WrapCase {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksLinesAtBlanksNewlinesAndOverlongWords) {
    const auto& c = GetParam();
    EXPECT_EQ(lineTexts(c.text, lay(c.text, {}, c.width)), c.lines);
}

// With 10 units per glyph, a width of 50 holds the five glyphs of "aa bb" exactly, and "cc" moves
// down. A width of 30 cuts "abcdefgh" after every third glyph, leaving "gh". A width of 0 turns
// wrapping off, so only newlines break.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wrapping,
    ::testing::Values(WrapCase{"NoWidthBreaksOnlyAtNewlines", "aaaa bbbb cccc", 0, {"aaaa bbbb cccc"}},
                      WrapCase{"ExactFitStaysOnTheLine", "aa bb cc", 50, {"aa bb", "cc"}},
                      WrapCase{"BlanksAtAWrapAreDropped", "aa    bb", 30, {"aa", "bb"}},
                      WrapCase{"OverlongWordBreaksBetweenGlyphs", "abcdefgh", 30, {"abc", "def", "gh"}},
                      WrapCase{"WordAfterOverlongWord", "abcdefgh ij", 40, {"abcd", "efgh", "ij"}},
                      WrapCase{"NewlinesAlwaysBreak", "a\n\nb", 0, {"a", "", "b"}},
                      WrapCase{"WrapThenNewline", "aaa bbb\nc", 50, {"aaa", "bbb", "c"}},
                      WrapCase{"FinalNewlineOpensNoEmptyLine", "ab\n", 0, {"ab"}},
                      WrapCase{"EmptyTextIsOneEmptyLine", "", 50, {""}},
                      WrapCase{"LeadingBlanksOfTheTextStay", "  ab", 0, {"  ab"}}),
    [](const auto& info) { return info.param.name; });

TEST(TextLayoutStyles, LaterRangesOverrideEarlierOnesGlyphByGlyph) {
    const std::string text = "abcdef";
    const auto lines = lay(text, {{1, 4, colored(red)}, {2, 3, colored(blue)}});
    // Byte 2 lies in both ranges and takes the later blue. Byte 3 is red again, and byte 4 is
    // plain because range ends are exclusive.
    EXPECT_EQ(textColors(lines, 6), (std::vector<ImU32>{plain, red, blue, red, plain, plain}));
}

TEST(TextLayoutStyles, ARangeOverridesOnlyWhatItSets) {
    RangeStyle first = colored(red);
    first.highlightColor = green;
    RangeStyle second;
    second.underlineColor = blue;
    const auto lines = lay("abc", {{0, 3, first}, {1, 2, second}});

    // Byte 1 lies in both ranges. The second one sets only the underline, so the red text and
    // green highlight of the first must survive.
    const GlyphStyle middle = styleAt(lines, 1).value();
    EXPECT_EQ(middle.textColor, red);
    EXPECT_EQ(middle.highlightColor, green);
    EXPECT_EQ(middle.underlineColor, blue);
    EXPECT_FALSE(styleAt(lines, 0)->underlineColor);
}

TEST(TextLayoutStyles, DisabledRangesUseTheDisabledColourUntilALaterColourWins) {
    RangeStyle disabled;
    disabled.disabled = true;
    const auto lines = lay("abc", {{0, 3, disabled}, {2, 3, colored(red)}});
    EXPECT_EQ(textColors(lines, 3), (std::vector<ImU32>{grey, grey, red}));
}

TEST(TextLayoutStyles, AGlyphTakesTheRangesHoldingItsFirstByte) {
    const std::string text = "\xc3\xa9!";  // e-acute is two bytes
    EXPECT_EQ(styleAt(lay(text, {{0, 1, colored(red)}}), 0)->textColor, red);
    // This range covers only the second byte of the two-byte glyph, so the glyph keeps the plain
    // colour.
    EXPECT_EQ(styleAt(lay(text, {{1, 2, colored(red)}}), 0)->textColor, plain);
}

TEST(TextLayoutStyles, RangesOutsideOrReversedAreHarmless) {
    // The first range still colours bytes 0 and 1, the second starts past the four bytes, and the
    // third ends before it starts and so holds nothing.
    const auto lines = lay("abcd", {{-5, 2, colored(red)}, {10, 20, colored(blue)}, {3, 1, colored(green)}});
    EXPECT_EQ(textColors(lines, 4), (std::vector<ImU32>{red, red, plain, plain}));
}

TEST(TextLayoutRuns, NeighbouringGlyphsOfOneStyleShareARunPlacedByAdvance) {
    const auto lines = lay("aa bb", {{3, 5, colored(red)}});
    ASSERT_EQ(lines.size(), 1u);
    const auto& runs = lines[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].begin, 0);
    EXPECT_EQ(runs[0].end, 3);
    // The plain run is "aa" plus the blank: three glyphs, 30 units. The red run therefore starts
    // at x 30, and the line is 50 wide.
    EXPECT_FLOAT_EQ(runs[0].width, 30);
    EXPECT_EQ(runs[1].begin, 3);
    EXPECT_FLOAT_EQ(runs[1].x, 30);
    EXPECT_FLOAT_EQ(lines[0].width, 50);
}

TEST(TextLayoutRuns, ARangeCrossingAWrapColoursBothLinesFromTheLineStart) {
    const std::string text = "aaa bbb";
    // Three glyphs fit, so the blank at byte 3 is dropped and the second line starts at byte 4
    // with x back at 0. The range from 2 to 6 then colours bytes 2, 4 and 5, and leaves byte 6
    // plain.
    const auto lines = lay(text, {{2, 6, colored(red)}}, 30);
    ASSERT_EQ(lineTexts(text, lines), (std::vector<std::string>{"aaa", "bbb"}));
    EXPECT_EQ(textColors(lines, 3), (std::vector<ImU32>{plain, plain, red}));
    const auto& second = lines[1].runs;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_FLOAT_EQ(second[0].x, 0);
    EXPECT_EQ(second[0].style.textColor, red);
    EXPECT_EQ(second[0].end, 6);
    EXPECT_EQ(second[1].style.textColor, plain);
}

}  // namespace
