#include <gtest/gtest.h>

#include <stdexcept>

#include "content/content.h"
#include "support/log_recorder.h"
#include "ui/gui_setup.h"
#include "ui/readable_colour.h"

namespace {

// The tests that expect a font to load read these files from disk, so they pass only on a machine
// that has both at these paths.
const char* const englishFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* const koreanFont = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

class GuiStyle : public ::testing::Test {
protected:
    void SetUp() override {
        // Channels are stored as decimal strings and match the hex digits in the key: A0, B9, BA
        // are 160, 185, 186.
        colorsMap["STEAM_LORDS_PALETTE_A0B9BA_LIGHT_BLUE_GREEN"] = {{"r", "160"}, {"g", "185"}, {"b", "186"}};
        colorsMap["STEAM_LORDS_PALETTE_7C94A1_PALE_BLUE_GREY"] = {{"r", "124"}, {"g", "148"}, {"b", "161"}};
        colorsMap["STEAM_LORDS_PALETTE_170E19_BLACKISH_PURPLE"] = {{"r", "23"}, {"g", "14"}, {"b", "25"}};
        colorsMap["STEAM_LORDS_PALETTE_3B2137_BURGUNDY"] = {{"r", "59"}, {"g", "33"}, {"b", "55"}};
    }
    // colorsMap is global, so entries left here, including those a single test adds, would still
    // be there for the next test.
    void TearDown() override { init::clearContentTables(); }
};

// Takes channels from 0 to 255 and compares them with ImGui's 0 to 1 floats, so 160 is expected as
// about 0.627. Alpha must be fully opaque.
void expectColor(const ImVec4& c, float r, float g, float b) {
    EXPECT_FLOAT_EQ(c.x, r / 255.0f);
    EXPECT_FLOAT_EQ(c.y, g / 255.0f);
    EXPECT_FLOAT_EQ(c.z, b / 255.0f);
    EXPECT_FLOAT_EQ(c.w, 1.0f);
}

TEST_F(GuiStyle, MetricsAndTheFourPaletteColoursAreApplied) {
    ImGuiStyle style;
    gui::applyStyle(style);
    EXPECT_FLOAT_EQ(style.ItemSpacing.x, 12);
    EXPECT_FLOAT_EQ(style.ItemInnerSpacing.y, 6);
    EXPECT_FLOAT_EQ(style.FrameRounding, 4);
    EXPECT_FLOAT_EQ(style.ScrollbarSize, 15);
    EXPECT_FLOAT_EQ(style.GrabRounding, 3);
    expectColor(style.Colors[ImGuiCol_Text], 160, 185, 186);
    expectColor(style.Colors[ImGuiCol_PlotHistogramHovered], 160, 185, 186);
    expectColor(style.Colors[ImGuiCol_TextDisabled], 124, 148, 161);
    expectColor(style.Colors[ImGuiCol_PlotLines], 124, 148, 161);
    expectColor(style.Colors[ImGuiCol_WindowBg], 23, 14, 25);
    expectColor(style.Colors[ImGuiCol_PlotLinesHovered], 23, 14, 25);
    expectColor(style.Colors[ImGuiCol_PopupBg], 59, 33, 55);
    expectColor(style.Colors[ImGuiCol_PlotHistogram], 59, 33, 55);
}

// The pale blue-grey of buttons and hovered rows would swallow the text drawn on it: those
// backgrounds are darkened until the text reads; where nothing is drawn on it, it stays.
TEST_F(GuiStyle, BackgroundsUnderTextAreDarkenedUntilTheTextReads) {
    ImGuiStyle style;
    gui::applyStyle(style);
    for (const ImGuiCol slot : {ImGuiCol_Button, ImGuiCol_HeaderHovered, ImGuiCol_TitleBg, ImGuiCol_TextSelectedBg}) {
        const ImVec4 background = style.Colors[slot];
        // 161 is the blue channel of the untouched pale blue-grey, so a smaller value shows that
        // the slot was darkened; the contrast check then shows that it was darkened enough.
        EXPECT_LT(background.z, 161 / 255.0f) << ImGui::GetStyleColorName(slot);
        EXPECT_GE(gui::readable::contrast(style.Colors[ImGuiCol_Text], background), gui::readable::minimumContrast)
            << ImGui::GetStyleColorName(slot);
    }
    expectColor(style.Colors[ImGuiCol_CheckMark], 124, 148, 161);
}

TEST_F(GuiStyle, TheCustomPaletteIsLookedUpAndAMissingEntryReported) {
    colorsMap["CUSTOM_PALETTE_A_1"] = {{"r", "1"}, {"g", "2"}, {"b", "3"}};
    colorsMap["CUSTOM_PALETTE_A_2"] = {{"r", "1"}, {"g", "2"}, {"b", "3"}};
    // Number 3 is skipped on purpose: it is the one entry whose absence must be logged, while the
    // missing entry must not stop the main colours from being applied.
    colorsMap["CUSTOM_PALETTE_A_4"] = {{"r", "1"}, {"g", "2"}, {"b", "3"}};
    testsupport::LogRecorder log;
    ImGuiStyle style;
    gui::applyStyle(style);
    // find gives the position of a matching message, or -1 when there is none.
    EXPECT_GE(log.find("\"CUSTOM_PALETTE_A_3\" not found"), 0);
    EXPECT_EQ(log.find("\"CUSTOM_PALETTE_A_1\" not found"), -1);
    expectColor(style.Colors[ImGuiCol_Text], 160, 185, 186);
}

TEST(GuiFonts, TranslationGlyphRangesFollowTheLanguage) {
    ImFontAtlas atlas;
    // Null stands for "no translation font needed". German gets the default ranges instead, so
    // null is not the answer for every language without a special alphabet.
    EXPECT_EQ(gui::translationGlyphRanges(atlas, "en"), nullptr);
    EXPECT_EQ(gui::translationGlyphRanges(atlas, "ko"), atlas.GetGlyphRangesKorean());
    EXPECT_EQ(gui::translationGlyphRanges(atlas, "de"), atlas.GetGlyphRangesDefault());
}

// The translation path is stored under "ko" whatever the language is, so only "en" and "ko" find a
// font path here.
nlohmann::json fontConfig(const std::string& language, const std::string& english, const std::string& translation) {
    return {{"game_language", language},
            {"fonts", {{"en", english}, {"ko", translation}, {"default_size", 14}}}};
}

TEST(GuiFonts, KoreanAddsTheTranslationFontWithKoreanRangesBesideTheEnglishOne) {
    ImFontAtlas atlas;
    ImFont* english = gui::addFonts(atlas, fontConfig("ko", englishFont, koreanFont));
    ASSERT_NE(english, nullptr);
    ASSERT_EQ(atlas.ConfigData.Size, 2);
    EXPECT_EQ(atlas.ConfigData[1].GlyphRanges, atlas.GetGlyphRangesKorean());
    ASSERT_TRUE(atlas.Build());
    // Latin-1 and the arrows the log writes ("0.25 → 0.4").
    for (const ImWchar glyph : {ImWchar('a'), ImWchar(0xE9), ImWchar(0x2192)}) {
        EXPECT_NE(english->FindGlyphNoFallback(glyph), nullptr) << "U+" << std::hex << glyph;
    }
    EXPECT_FLOAT_EQ(atlas.ConfigData[1].SizePixels, 14);
    EXPECT_EQ(atlas.ConfigData[0].OversampleH, 2);
    EXPECT_FLOAT_EQ(atlas.ConfigData[0].GlyphOffset.y, -1);
}

TEST(GuiFonts, EnglishNeedsNoTranslationFont) {
    ImFontAtlas atlas;
    // The configuration still holds a Korean path, so the single entry shows that the language
    // decides, not the presence of a path.
    EXPECT_NE(gui::addFonts(atlas, fontConfig("en", englishFont, koreanFont)), nullptr);
    EXPECT_EQ(atlas.ConfigData.Size, 1);
}

TEST(GuiFonts, AMissingFontFileLeavesTheHandleEmpty) {
    ImFontAtlas atlas;
    EXPECT_EQ(gui::addFonts(atlas, fontConfig("ko", "/nonexistent/font.ttf", "/nonexistent/ko.ttf")), nullptr);
    EXPECT_EQ(atlas.ConfigData.Size, 0);
}

TEST(GuiFonts, AMissingFontKeyThrowsNamingTheConfigurationFile) {
    ImFontAtlas atlas;
    // The language is "fr" but "fonts" has no "fr" key, unlike the case above where the key exists
    // and the file does not: that one returns null, this one throws.
    const nlohmann::json config = {{"game_language", "fr"}, {"fonts", {{"en", englishFont}, {"default_size", 14}}}};
    try {
        gui::addFonts(atlas, config);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        // The message must name both the file to edit and the missing key.
        EXPECT_NE(std::string(e.what()).find("config.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("fr"), std::string::npos) << e.what();
    }
}

}  // namespace
