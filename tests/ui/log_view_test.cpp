/*
 * Draws the message log with ImGui without a display and checks colours, scrolling, jumps, filters
 * and the mark for unseen lines. Tests fill the global gui::textLog, run one or more frames
 * through nextFrame and read scroll positions or vertices from inside the open log window. Most
 * scroll checks need two frames, because ImGui applies a scroll request, and learns the new
 * content height, only when the window is next begun. The log, the scroll flag and the filter are
 * global, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <imgui_internal.h>

#include "support/headless_imgui.h"
#include "ui/log_view.h"
#include "ui/message_log.h"
#include "ui/readable_colour.h"

namespace {

class LogView : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = gui::textLog;
        savedScroll_ = gui::updateTextLogScroll;
    }
    void TearDown() override {
        gui::textLog = saved_;
        gui::updateTextLogScroll = savedScroll_;
        // The filter is reset to empty instead of being restored, so each test starts with the
        // whole log showing.
        gui::logFilter = {};
    }

    // Ends the open frame and draws the log in a fresh one, scrolled to `scrollY` if given;
    // returns what `inside` returns.
    template <typename Inside>
    static auto nextFrame(Inside inside, float scrollY = -1, float height = 260) {
        // A frame is open whenever this is called: the first comes with the headless ImGui object,
        // later ones are left open by the previous call. ImGui needs it ended before a new one
        // starts.
        ImGui::Render();
        ImGui::NewFrame();
        // Applies to the next window begun, so it must come before beginWindow. The default of -1
        // leaves the scroll position to the log itself.
        if (scrollY >= 0) ImGui::SetNextWindowScroll({0, scrollY});
        testsupport::HeadlessImGui::beginWindow("log", {620, height});
        gui::drawTextLog();
        // Runs before End, while the log is still the current window, so scroll queries in
        // `inside` refer to it.
        auto result = inside();
        ImGui::End();
        return result;
    }

    // The number at the end makes every line different, so nothing folds and, without a filter,
    // row i shows entry i.
    static void manyLines(int count) {
        gui::textLog.clear();
        for (int i = 0; i < count; ++i) {
            gui::textLog.push_back(util::processText(
                "[color:0:0:255]Ana Holt[/color] jabs at [color:255:0:0]Bo Rask[/color], exchange " + std::to_string(i)));
        }
    }

    testsupport::HeadlessImGui imgui;

private:
    std::vector<util::TextLogEntry> saved_;
    bool savedScroll_ = false;
};

TEST_F(LogView, EntriesAreDrawnWithTheirTagColours) {
    gui::textLog = {util::processText("[color:255:0:0]ab[/color] c"),
                    util::processText("x [color:0:255:0]y[/color]")};
    testsupport::HeadlessImGui::beginWindow("log", {300, 200});
    // Taken before drawing, so that only vertices added by the log are looked at.
    const int first = testsupport::vertexCount();
    gui::drawTextLog();
    const auto colors = testsupport::vertexColorsSince(first);
    ImGui::End();
    // Each visible glyph is a quad of four vertices: "ab" gives 8 and "y" gives 4.
    EXPECT_EQ(std::count(colors.begin(), colors.end(), IM_COL32(255, 0, 0, 255)), 8);
    EXPECT_EQ(std::count(colors.begin(), colors.end(), IM_COL32(0, 255, 0, 255)), 4);
}

TEST_F(LogView, AScrollRequestIsConsumedByTheNextDrawing) {
    gui::updateTextLogScroll = true;
    testsupport::HeadlessImGui::beginWindow("log", {300, 200});
    gui::drawTextLog();
    ImGui::End();
    EXPECT_FALSE(gui::updateTextLogScroll);
}

TEST_F(LogView, OnlyTheRowsInSightAreDrawn) {
    manyLines(20000);
    nextFrame([] { return 0; });  // the scrolled height shows from the frame after
    const auto [vertices, scrollMax] = nextFrame([] {
        return std::pair{testsupport::vertexCount(), ImGui::GetScrollMaxY()};
    });
    // Even a single glyph per line would make 80000 vertices for the whole log.
    EXPECT_LT(vertices, 20000) << "a few rows of glyphs, not twenty thousand lines";
    EXPECT_GT(scrollMax, 20000 * ImGui::GetFontSize()) << "the rows out of sight still scroll";
}

TEST_F(LogView, AScrollRequestBringsTheNewestLineIntoSight) {
    manyLines(2000);
    gui::updateTextLogScroll = true;
    // This frame takes up the request; the position it leads to is read in the next one.
    nextFrame([] { return 0; });
    const auto [scroll, scrollMax] = nextFrame([] { return std::pair{ImGui::GetScrollY(), ImGui::GetScrollMaxY()}; });
    EXPECT_GT(scroll, 0.0f);
    EXPECT_FLOAT_EQ(scroll, scrollMax);
    const auto shown = gui::logRows().visible(scroll, 260);
    // The range ends one past the last visible row, so equality with the row count means the
    // newest line is in it.
    EXPECT_EQ(shown.last, gui::logRows().rows().size());
}

TEST_F(LogView, AtTheBottomEveryNewLineIsFollowedEvenWithoutAScrollRequest) {
    manyLines(200);
    nextFrame([] { return 0; });
    nextFrame([] { return 0; });
    // The false means no scroll is asked for, so only the view's being at the bottom can make it
    // follow.
    gui::appendToLog("[color:255:0:0]Ana Holt has died from blood loss.[/color]", false);  // as the death line comes
    nextFrame([] { return 0; });
    const auto [scroll, scrollMax] = nextFrame([] { return std::pair{ImGui::GetScrollY(), ImGui::GetScrollMaxY()}; });
    EXPECT_FLOAT_EQ(scroll, scrollMax);
    EXPECT_EQ(gui::logRows().visible(scroll, 260).last, gui::logRows().rows().size()) << "the death line is in sight";
    EXPECT_EQ(gui::unseenLines(), 0u);

    // A lower region raises the largest scroll position and a higher one reduces it, so a view
    // that kept its old position would no longer count as being at the bottom.
    for (const float height : {230.0f, 290.0f}) {  // the region shrinks (a button wraps), then grows
        nextFrame([] { return 0; }, -1, height);
        const auto [y, yMax] = nextFrame([] { return std::pair{ImGui::GetScrollY(), ImGui::GetScrollMaxY()}; }, -1, height);
        EXPECT_FLOAT_EQ(y, yMax) << "still at the newest line at height " << height;
        EXPECT_EQ(gui::unseenLines(), 0u);
    }
}

TEST_F(LogView, ScrolledUpTheViewStaysAndAMarkCountsTheLinesThatCame) {
    manyLines(200);
    gui::updateTextLogScroll = true;
    nextFrame([] { return 0; });
    nextFrame([] { return 0; });
    nextFrame([] { return 0; }, 300);  // the wheel scrolls up
    // Numbered so that the three lines differ and do not fold into one row.
    for (int i = 0; i < 3; ++i) gui::appendToLog("Bo Rask is bleeding! " + std::to_string(i), true);
    nextFrame([] { return 0; });
    const float scroll = nextFrame([] { return ImGui::GetScrollY(); });
    EXPECT_FLOAT_EQ(scroll, 300) << "new lines do not pull a reader away";
    EXPECT_EQ(gui::unseenLines(), 3u);
    const bool markDrawn = nextFrame([] {
        // nextFrame ends the log window after this returns, so the log is closed here, and begun
        // again below to give that End its match.
        ImGui::End();  // the mark goes under the log's region, in the window around it
        ImGui::Begin("around");
        const int first = testsupport::vertexCount();
        gui::drawNewLinesMark();
        const bool drawn = testsupport::vertexCount() > first;
        ImGui::End();
        ImGui::Begin("log");
        return drawn;
    });
    EXPECT_TRUE(markDrawn);

    // Stands in for a click on the mark.
    gui::followLog();
    nextFrame([] { return 0; });
    const auto [back, scrollMax] = nextFrame([] { return std::pair{ImGui::GetScrollY(), ImGui::GetScrollMaxY()}; });
    EXPECT_FLOAT_EQ(back, scrollMax) << "the mark's click returns to the newest line";
    EXPECT_EQ(gui::unseenLines(), 0u);
    gui::appendToLog("Bo Rask is bleeding! 4", true);
    nextFrame([] { return 0; });
    const auto [after, maxAfter] = nextFrame([] { return std::pair{ImGui::GetScrollY(), ImGui::GetScrollMaxY()}; });
    EXPECT_FLOAT_EQ(after, maxAfter) << "and follows again";
}

TEST_F(LogView, AColourTooDarkForTheBackgroundIsLightenedForTheText) {
    gui::textLog = {util::processText("[color:0:0:255]Ana Holt[/color] jabs")};
    const auto colours = nextFrame([] { return testsupport::vertexColorsSince(0); });
    EXPECT_EQ(std::count(colours.begin(), colours.end(), IM_COL32(0, 0, 255, 255)), 0) << "not the dark blue itself";
    const ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
    int blue = 0;
    for (const auto colour : colours) {
        const ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
        // Finds the lightened blue by its full blue channel; the limit on red leaves out white or
        // nearly white text.
        if (c.z > 0.99f && c.x < 0.9f) {
            ++blue;
            EXPECT_GE(gui::readable::contrast(c, background), gui::readable::minimumContrast);
        }
    }
    // "Ana Holt" has seven visible glyphs, as the space draws nothing, with four vertices each.
    EXPECT_EQ(blue, 7 * 4) << "the seven glyphs of the name, still blue";
}

TEST_F(LogView, AJumpHoldsTheViewAgainstNewLinesUntilTheFilterChanges) {
    manyLines(2000);
    // Hides entry 500, whose text ends in "exchange 500", so the jump can only show it by clearing
    // the filter.
    gui::logFilter.search = "exchange 7";
    nextFrame([] { return 0; });
    gui::jumpToLogEntry(500);
    nextFrame([] { return 0; });
    const float atJump = nextFrame([] { return ImGui::GetScrollY(); });
    EXPECT_TRUE(gui::logFilter.empty()) << "a jump shows the whole log";
    // Rows and entries have the same index here, so the offset of row 500 is where entry 500
    // starts; two font heights of slack are allowed.
    EXPECT_NEAR(atJump, gui::logRows().offsets()[500], ImGui::GetFontSize() * 2);
    gui::appendToLog("Bo Rask is bleeding!");
    nextFrame([] { return 0; });
    EXPECT_FLOAT_EQ(nextFrame([] { return ImGui::GetScrollY(); }), atJump) << "the jump is not undone by a new line";
    // Setting and then clearing a filter changes the view twice, which ends the hold of the jump.
    gui::logFilter.search = "exchange 1999";
    nextFrame([] { return 0; });
    gui::logFilter = {};
    nextFrame([] { return 0; });
    const auto [scroll, scrollMax] = nextFrame([] { return std::pair{ImGui::GetScrollY(), ImGui::GetScrollMaxY()}; });
    EXPECT_FLOAT_EQ(scroll, scrollMax) << "clearing the filter returns to the live log at the bottom";
}

TEST_F(LogView, SearchMatchesAreHighlightedAndRepeatsCarryADimCount) {
    gui::textLog = {util::processText("Bo Rask is bleeding!"), util::processText("Bo Rask is bleeding!"),
                    util::processText("Ana Holt kicks")};
    gui::logFilter.search = "BLEED";
    const auto colours = nextFrame([] { return testsupport::vertexColorsSince(0); });
    const auto highlight = IM_COL32(255, 200, 0, 255);
    const auto dim = ImGui::GetColorU32(ImGuiCol_TextDisabled);
    // A filled rectangle has four vertices. The two equal lines share one row, so the match is
    // highlighted once.
    EXPECT_EQ(std::count(colours.begin(), colours.end(), highlight), 4) << "one rectangle over the match";
    // " (x2)" has five characters, but the space draws nothing: four glyphs, 16 vertices.
    EXPECT_EQ(std::count(colours.begin(), colours.end(), dim), 4 * 4) << "the four glyphs of \" (x2)\" that show";
    ASSERT_EQ(gui::logRows().rows().size(), 1u) << "the line without a match is not shown";
}

}  // namespace
