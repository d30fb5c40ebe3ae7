/*
 * Checks how styled ranges, given as pointers into a text, become byte spans, and how their styles
 * reach the vertices ImGui draws. The range tests compare offsets and need no ImGui frame. The
 * drawing tests open a window, note the vertex count, draw the text and then look only at the
 * vertices added since, or at the rectangle of the item just drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include <imgui_text_customization.h>

#include "support/headless_imgui.h"

namespace {

using testsupport::HeadlessImGui;

constexpr ImU32 red = IM_COL32(255, 0, 0, 255);

// Turns each range into a plain pair of byte offsets, so that a whole result can be compared with
// a literal list in one check.
std::vector<std::pair<int, int>> offsets(const ImTextCustomization& tc, const char* text) {
    std::vector<std::pair<int, int>> result;
    for (const auto& r : tc.rangesWithin(text, text + std::char_traits<char>::length(text))) {
        result.emplace_back(r.begin, r.end);
    }
    return result;
}

TEST(TextCustomizationRanges, NullStopRunsToTheEndOfTheText) {
    const char* text = "hello";
    ImTextCustomization tc;
    tc.Range(text + 2);
    EXPECT_EQ(offsets(tc, text), (std::vector<std::pair<int, int>>{{2, 5}}));
}

TEST(TextCustomizationRanges, NullStartOrStopBeforeStartAddsNothingAndItsStyleIsDropped) {
    const char* text = "hello";
    ImTextCustomization tc;
    tc.Range(text, text + 2).TextColor(ImColor(red));
    // A refused Range still takes the chained TextColor call. That colour must not land on the
    // span added before it, so span 0 has to stay red.
    tc.Range(nullptr).TextColor(ImColor(0, 0, 255));
    tc.Range(text + 3, text + 1).TextColor(ImColor(0, 0, 255));
    ASSERT_EQ(tc.spans.size(), 1u);
    EXPECT_EQ(tc.spans[0].style.textColor, red);
}

TEST(TextCustomizationRanges, SpansAreClippedToTheTextAndClearedByClear) {
    const std::string text = "hello world";
    ImTextCustomization tc;
    tc.Range(text.data() + 6, text.data() + 40);
    EXPECT_EQ(offsets(tc, text.c_str()), (std::vector<std::pair<int, int>>{{6, 11}}));
    tc.Clear();
    EXPECT_TRUE(tc.spans.empty());
}

// GoogleTest builds a new fixture object for each test, so every drawing test starts with its own
// HeadlessImGui.
class CustomizedText : public ::testing::Test {
protected:
    HeadlessImGui imgui;
};

TEST_F(CustomizedText, RangeColoursReachTheDrawnGlyphs) {
    HeadlessImGui::beginWindow("t", {400, 200});
    const char* text = "abc d";
    ImTextCustomization tc;
    tc.Range(text + 1, text + 2).TextColor(ImColor(red));
    // Counted after the window has begun, so that vertices of the window's own background and
    // frame stay out of the colour counts.
    const int first = testsupport::vertexCount();
    ImGui::TextUnformatted(text, nullptr, false, false, &tc);
    const auto colors = testsupport::vertexColorsSince(first);
    ImGui::End();

    const ImU32 normal = ImGui::GetColorU32(ImGuiCol_Text);
    EXPECT_EQ(std::count(colors.begin(), colors.end(), red), 4);  // one quad
    EXPECT_EQ(std::count(colors.begin(), colors.end(), normal), 12);  // a, c, d; the blank draws nothing
}

TEST_F(CustomizedText, DisabledTextUsesTheDisabledColourOutsideRanges) {
    HeadlessImGui::beginWindow("t", {400, 200});
    const int first = testsupport::vertexCount();
    ImGui::TextUnformatted("ab", nullptr, false, true, nullptr);
    const auto colors = testsupport::vertexColorsSince(first);
    ImGui::End();
    const ImU32 disabled = ImGui::GetColorU32(ImGuiCol_TextDisabled);
    // Two glyphs of four vertices each make 8.
    EXPECT_EQ(std::count(colors.begin(), colors.end(), disabled), 8);
}

TEST_F(CustomizedText, WrapsAtTheRightEdgeOfTheContentArea) {
    const std::string text = "one two three four five six seven eight nine ten eleven twelve";
    HeadlessImGui::beginWindow("t", {150, 400});
    const float contentRight = ImGui::GetWindowContentRegionMax().x;
    ImGui::TextUnformatted(text.data(), text.data() + text.size(), true, false, nullptr);
    // The item rectangle belongs to the last item submitted, so size and right edge are read
    // before the second text replaces them.
    const ImVec2 wrapped = ImGui::GetItemRectSize();
    const float wrappedRight = ImGui::GetItemRectMax().x;
    ImGui::TextUnformatted(text.data(), text.data() + text.size(), false, false, nullptr);
    const ImVec2 unwrapped = ImGui::GetItemRectSize();
    ImGui::End();

    const float line = ImGui::GetFontSize();
    EXPECT_LE(wrappedRight, contentRight);
    // One line is exactly one font size high, as the unwrapped text shows, so more than two font
    // sizes means at least three lines.
    EXPECT_GT(wrapped.y, 2 * line);
    EXPECT_FLOAT_EQ(unwrapped.y, line);
    EXPECT_GT(unwrapped.x, 150);
}

TEST_F(CustomizedText, APushedWrapPositionWinsOverTheContentEdge) {
    const char* text = "one two three four five six";
    HeadlessImGui::beginWindow("t", {400, 400});
    const float left = ImGui::GetCursorScreenPos().x;
    ImGui::PushTextWrapPos(left + 60);
    ImGui::TextUnformatted(text, nullptr, true, false, nullptr);
    // The pushed position must be popped before the window ends, because ImGui expects its stacks
    // to be balanced there.
    ImGui::PopTextWrapPos();
    const float right = ImGui::GetItemRectMax().x;
    ImGui::End();
    EXPECT_LE(right, left + 60);
}

}  // namespace
