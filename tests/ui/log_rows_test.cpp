#include <gtest/gtest.h>

#include <cmath>

#include "ui/log_rows.h"

namespace {

using gui::LogFilter;
using gui::LogRows;

// A row is its number of lines times 10 plus a spacing of 2: one line takes 12 pixels, three lines
// take 32.
constexpr float lineHeight = 10.0f;
constexpr float spacing = 2.0f;

// Every glyph is 8 pixels wide and a line breaks anywhere: easy to count by hand.
struct CountingLines {
    int calls = 0;
    int operator()(std::string_view text, float width) {
        ++calls;
        // At least one glyph a line, so a width of 4, which gives 0, does not lead to a division
        // by zero below.
        const int perLine = std::max(1, static_cast<int>(width / 8.0f));
        // Division rounded up: 25 glyphs at 10 a line give 34 / 10 = 3. Empty text still takes one
        // line.
        return std::max(1, static_cast<int>((text.size() + perLine - 1) / perLine));
    }
};

std::vector<util::TextLogEntry> logOf(std::initializer_list<const char*> lines) {
    std::vector<util::TextLogEntry> log;
    for (const auto* line : lines) log.push_back(util::processText(line));
    return log;
}

struct Layout {
    LogRows rows;
    CountingLines counter;
    void update(const std::vector<util::TextLogEntry>& log, float width, const LogFilter& filter = {}) {
        // The lambda forwards to the member counter, so calls add up over several updates even if
        // the callable itself is copied.
        rows.update(log, filter, width, lineHeight, spacing, [this](std::string_view t, float w) { return counter(t, w); });
    }
};

// offsets holds the top of each row and, as one extra last element, the total height.
struct HeightCase {
    float width;
    std::vector<float> offsets;
};

TEST(LogRows, RowHeightsFollowTheWrapWidth) {
    // 10, 25 and 3 glyphs.
    const auto log = logOf({"0123456789", "[color:255:0:0]0123456789012345678901234[/color]", "abc"});
    // The tags take no room, so the second entry counts 25 glyphs. At width 80 the rows are 12, 32
    // and 12 high, which puts the tops at 0, 12 and 44 and the end at 56.
    const HeightCase cases[] = {
        {80, {0, 12, 44, 56}},    // 10 a line: 1, 3, 1 lines
        {40, {0, 22, 74, 86}},    // 5 a line: 2, 5, 1
        {800, {0, 12, 24, 36}},   // everything on one line
        {4, {0, 102, 354, 386}},  // narrower than a glyph: one glyph a line
    };
    for (const auto& c : cases) {
        // A new Layout for each width, so no case can reuse rows from the one before.
        Layout layout;
        layout.update(log, c.width);
        EXPECT_EQ(layout.rows.offsets(), c.offsets) << "width " << c.width;
    }
}

TEST(LogRows, OnlyNewEntriesAreLaidOutUntilTheWidthChanges) {
    auto log = logOf({"one", "two", "three"});
    Layout layout;
    layout.update(log, 80);
    EXPECT_EQ(layout.counter.calls, 3);
    layout.update(log, 80);
    EXPECT_EQ(layout.counter.calls, 3) << "nothing new, nothing laid out";
    log.push_back(util::processText("four"));
    layout.update(log, 80);
    EXPECT_EQ(layout.counter.calls, 4);
    layout.update(log, 40);
    // Four calls so far plus one for each of the four rows.
    EXPECT_EQ(layout.counter.calls, 8) << "a new width lays out every row again";
    EXPECT_EQ(layout.rows.rows().size(), 4u);
}

TEST(LogRows, ALogReplacedUnderneathIsLaidOutAfresh) {
    Layout layout;
    layout.update(logOf({"a", "b", "c"}), 80);
    layout.update(logOf({"x", "y", "z", "w"}), 80);
    ASSERT_EQ(layout.rows.rows().size(), 4u);
    EXPECT_EQ(layout.rows.rows()[0].entry, 0u);
    layout.update(logOf({"x"}), 80);
    EXPECT_EQ(layout.rows.rows().size(), 1u) << "a shorter log starts over";
}

TEST(LogRows, AnEntryRewrittenInPlaceIsLaidOutAgainAtItsNewLength) {
    Layout layout;
    auto log = logOf({"Fight 1: Ana against Bo", "a jab", "a kick"});
    const auto update = [&](std::size_t rewrites) {
        layout.rows.update(log, {}, 240, lineHeight, spacing,
                           [&](std::string_view t, float w) { return layout.counter(t, w); }, rewrites);
    };
    update(0);
    const float before = layout.rows.totalHeight();
    log[0] = util::processText("Melee 1: Ana, Cal, Dee and Eli against Bo");
    update(0);
    EXPECT_EQ(layout.rows.totalHeight(), before) << "unseen without the count";
    update(1);
    EXPECT_EQ(layout.rows.totalHeight(), before + lineHeight) << "the longer header wraps onto a second line";
}

// The range is half open: last is one past the final visible row, and first equals last when
// nothing is in sight.
struct VisibleCase {
    float top;
    float height;
    std::size_t first;
    std::size_t last;
};

TEST(LogRows, TheVisibleRangeCoversExactlyTheRowsInSight) {
    // Five rows of 12 pixels but the middle one, of 32.
    const auto log = logOf({"a", "b", "012345678901234567890123", "c", "d"});
    Layout layout;
    layout.update(log, 80);
    // At 10 glyphs a line the 24 glyphs take three lines, so the middle row runs from 24 to 56.
    ASSERT_EQ(layout.rows.offsets(), (std::vector<float>{0, 12, 24, 56, 68, 80}));
    // Touching an edge does not count: a view from 0 to 12 shows row 0 alone, while one to 13 also
    // reaches row 1. Views that start below the total height of 80 give the empty range 5 to 5,
    // and one that starts above the top, from -20 to 5, shows row 0.
    const VisibleCase cases[] = {
        {0, 12, 0, 1},    {0, 13, 0, 2},   {11.9f, 1, 0, 2}, {12, 12, 1, 2}, {30, 10, 2, 3},
        {50, 30, 2, 5},   {0, 1000, 0, 5}, {84, 40, 5, 5},   {500, 40, 5, 5}, {-20, 25, 0, 1},
    };
    for (const auto& c : cases) {
        const auto shown = layout.rows.visible(c.top, c.height);
        EXPECT_EQ(shown.first, c.first) << "top " << c.top << " height " << c.height;
        EXPECT_EQ(shown.last, c.last) << "top " << c.top << " height " << c.height;
    }
}

TEST(LogRows, ConsecutiveIdenticalLinesFoldIntoOneRowThatCountsThem) {
    auto log = logOf({"Bo is bleeding!", "Bo is bleeding!", "Ana kicks Bo", "Bo is bleeding!"});
    Layout layout;
    layout.update(log, 800);
    ASSERT_EQ(layout.rows.rows().size(), 3u);
    EXPECT_EQ(layout.rows.rows()[0].repeats, 2);
    EXPECT_EQ(layout.rows.rows()[2].repeats, 1) << "only neighbours fold";
    // The copies arrive after the last row was built, so the update has to raise that row's count
    // from 1 to 3 instead of adding rows.
    log.push_back(log.back());
    log.push_back(log.back());
    layout.update(log, 800);
    ASSERT_EQ(layout.rows.rows().size(), 3u);
    EXPECT_EQ(layout.rows.rows()[2].repeats, 3);
    EXPECT_EQ(log.size(), 6u) << "folding is a view: the entries stay";
    EXPECT_EQ(gui::repeatSuffix(3), " (x3)");
    EXPECT_EQ(gui::repeatSuffix(1), "");
}

TEST(LogRows, AFoldedRowIsLaidOutWithItsCount) {
    // "abcdefgh" fits one 8-glyph line; with " (x2)" it takes two.
    const auto log = logOf({"abcdefgh", "abcdefgh"});
    Layout layout;
    // 64 pixels hold 8 glyphs. The measured text "abcdefgh (x2)" has 13, so the row takes two
    // lines and is 22 high.
    layout.update(log, 64);
    EXPECT_EQ(layout.rows.offsets(), (std::vector<float>{0, 22}));
}

TEST(LogRows, TheCreatureFilterKeepsTheLinesThatNameIt) {
    const auto log = logOf({"Fight 1: Ana Holt against Bo Rask", "[color:0:0:255]Ana Holt[/color] kicks Bo Rask",
                            "Cal Orm looks on", "Bo Rask is bleeding!"});
    Layout layout;
    // The filter's first field is the creature's name, the second the search text. The coloured
    // name in the second entry matches as well as the plain one.
    layout.update(log, 800, {"Ana Holt", ""});
    ASSERT_EQ(layout.rows.rows().size(), 2u);
    EXPECT_EQ(layout.rows.rows()[1].entry, 1u);
    layout.update(log, 800, {"Cal Orm", ""});
    ASSERT_EQ(layout.rows.rows().size(), 1u);
    // entry is the index in the whole log, not in the filtered view, so row 0 points at entry 2.
    EXPECT_EQ(layout.rows.rows()[0].entry, 2u);
    layout.update(log, 800, {});
    EXPECT_EQ(layout.rows.rows().size(), 4u) << "clearing the filter shows every line again";
}

TEST(LogRows, TheSearchMatchesAnyCaseAndFoldsAmongTheMatches) {
    const auto log = logOf({"Bo is bleeding!", "Ana kicks Bo", "Bo is bleeding!", "BLEEDING stops"});
    Layout layout;
    layout.update(log, 800, {"", "bleeding"});
    // Entries 0, 2 and 3 match. With entry 1 hidden, 0 and 2 become neighbours and fold; entry 3
    // has other text and keeps its own row.
    ASSERT_EQ(layout.rows.rows().size(), 2u);
    EXPECT_EQ(layout.rows.rows()[0].repeats, 2) << "identical matches next to each other in the view fold";
    EXPECT_EQ(layout.rows.rows()[1].entry, 3u);
    layout.update(log, 800, {"Ana", "bo"});
    ASSERT_EQ(layout.rows.rows().size(), 1u) << "both filters at once";
    EXPECT_EQ(layout.rows.rowOfEntry(1), 0u);
}

TEST(LogRows, MatchesAreFoundAtEveryPlaceWhateverTheCase) {
    // Positions are offsets into the text as written. After a match the search goes on behind it,
    // so "aa" in "aaaa" is found at 0 and 2, not at 1.
    EXPECT_EQ(gui::findMatches("Bo hits bo and BO", "bo"), (std::vector<std::size_t>{0, 8, 15}));
    EXPECT_EQ(gui::findMatches("aaaa", "aa"), (std::vector<std::size_t>{0, 2})) << "matches do not overlap";
    // An empty search text matches nowhere rather than everywhere, so nothing is highlighted
    // without a search.
    EXPECT_TRUE(gui::findMatches("Bo", "").empty());
    EXPECT_TRUE(gui::findMatches("Bo", "Bob").empty());
}

TEST(LogRows, AnEntryIsFoundInTheRowThatShowsIt) {
    const auto log = logOf({"a", "b", "b", "b", "c"});
    Layout layout;
    layout.update(log, 800);
    EXPECT_EQ(layout.rows.rowOfEntry(0), 0u);
    // The three equal lines are entries 1 to 3, all shown by row 1, so entry 4 is in row 2.
    EXPECT_EQ(layout.rows.rowOfEntry(3), 1u) << "inside a folded row";
    EXPECT_EQ(layout.rows.rowOfEntry(4), 2u);
}

}  // namespace
