/*
 * Checks the arithmetic that keeps text readable, first on hand-picked colours and then on the
 * shipped colour table. textOn moves a text colour against a fixed background, backgroundUnder
 * moves a background under fixed text, and both are expected to stop just past minimumContrast.
 * The ShippedColours fixture loads the table into the global content tables and then builds an
 * ImGui style from it, in that order. Its path is relative, so the tests depend on the working
 * directory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "content/loaders.h"
#include "ui/gui_setup.h"
#include "ui/readable_colour.h"

namespace {

using gui::readable::contrast;
using gui::readable::minimumContrast;
using gui::readable::textOn;

// Turns channels of 0 to 255 into ImGui's 0 to 1, fully opaque.
ImVec4 rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// The inverse of rgb. Adding 0.5 rounds to the nearest whole number, since a channel that comes
// back as 22.999 would otherwise be cut to 22. The tests also compare colours through this text,
// so differences too small for a 0 to 255 channel do not count.
std::string describe(const ImVec4& c) {
    return std::to_string(static_cast<int>(c.x * 255 + 0.5f)) + ":" + std::to_string(static_cast<int>(c.y * 255 + 0.5f)) +
           ":" + std::to_string(static_cast<int>(c.z * 255 + 0.5f));
}

TEST(ReadableColour, ContrastFollowsTheRelativeLuminanceRatio) {
    struct Case {
        ImVec4 a, b;
        double ratio;
    };
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance. White and black give
    // 1.05 / 0.05 = 21, and a colour on itself gives 1. Pure blue has luminance 0.0722 and the log
    // background about 0.0057, so 0.1222 / 0.0557 comes to about 2.20.
    const std::vector<Case> cases = {
        {rgb(0, 0, 0), rgb(255, 255, 255), 21.0},
        {rgb(255, 255, 255), rgb(0, 0, 0), 21.0},  // either order
        {rgb(23, 14, 25), rgb(23, 14, 25), 1.0},
        {rgb(0, 0, 255), rgb(23, 14, 25), 2.20},    // the narration's attacker blue on the log
        {rgb(119, 119, 119), rgb(255, 255, 255), 4.48},
    };
    for (const auto& c : cases) EXPECT_NEAR(contrast(c.a, c.b), c.ratio, 0.01) << describe(c.a) << " on " << describe(c.b);
}

TEST(ReadableColour, TextIsMovedOnlyAsFarAsItMustAndKeepsItsHue) {
    const ImVec4 log = rgb(23, 14, 25);
    const ImVec4 readable = rgb(160, 185, 186);
    EXPECT_EQ(describe(textOn(readable, log)), describe(readable)) << "a colour that reads stays as it is";

    const ImVec4 blue = textOn(rgb(0, 0, 255), log);
    EXPECT_GE(contrast(blue, log), minimumContrast);
    // The upper bound is what shows that the search stops at the threshold; plain white would pass
    // the lower bound alone.
    EXPECT_LT(contrast(blue, log), minimumContrast + 0.05) << "no lighter than it needs to be";
    // Blue is already at its full value, so lightening can only raise red and green. The limit on
    // red below keeps the result from fading to near white.
    EXPECT_FLOAT_EQ(blue.z, 1.0f) << "still blue: " << describe(blue);
    EXPECT_LT(blue.x, 0.6f);

    const ImVec4 paper = rgb(240, 240, 230);
    const ImVec4 yellow = textOn(rgb(255, 255, 0), paper);
    EXPECT_GE(contrast(yellow, paper), minimumContrast);
    // Red and green start at a sum of 2.0, so a sum below 1.2 means that the text went darker and
    // not lighter.
    EXPECT_LT(yellow.x + yellow.y, 1.2f) << "darkened on a light background: " << describe(yellow);
    EXPECT_FLOAT_EQ(textOn({0, 0, 1, 0.5f}, log).w, 0.5f) << "alpha is kept";
}

TEST(ReadableColour, EveryColourReadsOnTheLogBackgroundOnceMadeReadable) {
    const ImVec4 log = rgb(23, 14, 25);
    // Steps of 15 from 0 to 255 give 18 values a channel, 18 * 18 * 18 = 5832 colours. The
    // assertion is fatal, so the first bad colour ends the test instead of printing thousands of
    // lines.
    for (int r = 0; r <= 255; r += 15) {
        for (int g = 0; g <= 255; g += 15) {
            for (int b = 0; b <= 255; b += 15) {
                const ImVec4 text = textOn(rgb(r, g, b), log);
                ASSERT_GE(contrast(text, log), minimumContrast) << r << ":" << g << ":" << b << " -> " << describe(text);
            }
        }
    }
}

TEST(ReadableColour, ABackgroundUnderFixedTextIsDarkenedUntilItReads) {
    const ImVec4 text = rgb(160, 185, 186);
    const ImVec4 button = gui::readable::backgroundUnder(rgb(124, 148, 161), text);
    EXPECT_GE(contrast(text, button), minimumContrast);
    EXPECT_LT(contrast(text, button), minimumContrast + 0.05);
    // The button's blue starts at 161, so it has to drop by more than 37 to pass.
    EXPECT_LT(button.z, 124 / 255.0f);
}

// The shipped colour table and the style built from it, as the game starts with them.
class ShippedColours : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in("assets/raws/en/colors.json");
        ASSERT_TRUE(in) << "run from the source folder";
        const auto table = nlohmann::json::parse(in);
        // The table must be loaded before applyStyle, which takes the style's colours from it.
        init::loadColors(table, "assets/raws/en/colors.json");
        for (const auto& entry : table) {
            // The channels are stored as strings in the JSON, hence stoi. This second copy keeps
            // the names beside the colours, so the tests can go through them and name a failing
            // one.
            shipped.push_back({entry.at("name").get<std::string>(),
                               rgb(std::stoi(entry.at("r").get<std::string>()), std::stoi(entry.at("g").get<std::string>()),
                                   std::stoi(entry.at("b").get<std::string>()))});
        }
        gui::applyStyle(style);
    }
    // The colour table is global and would stay filled for later tests.
    void TearDown() override { init::clearContentTables(); }

    struct Named {
        std::string name;
        ImVec4 colour;
    };
    std::vector<Named> shipped;
    ImGuiStyle style;
};

TEST_F(ShippedColours, TheStylesTextReadsOnEveryBackgroundItIsDrawnOn) {
    // Makes sure that a table was really read before anything is concluded from it.
    ASSERT_GT(shipped.size(), 40u);
    const ImVec4 text = style.Colors[ImGuiCol_Text];
    for (std::size_t i = 0; i < gui::readable::textBackgroundCount; ++i) {
        const ImGuiCol slot = gui::readable::textBackgrounds[i];
        EXPECT_GE(contrast(text, style.Colors[slot]), minimumContrast) << ImGui::GetStyleColorName(slot);
    }
    // Dim text has its own list of backgrounds, checked against the same minimum.
    const ImVec4 dim = style.Colors[ImGuiCol_TextDisabled];
    for (std::size_t i = 0; i < gui::readable::dimTextBackgroundCount; ++i) {
        const ImGuiCol slot = gui::readable::dimTextBackgrounds[i];
        EXPECT_GE(contrast(dim, style.Colors[slot]), minimumContrast) << "dim text on " << ImGui::GetStyleColorName(slot);
    }
}

TEST_F(ShippedColours, EveryShippedColourReadsAsTextOnEveryBackgroundAndKeepsItselfWhereItAlreadyDid) {
    int lightened = 0;
    for (std::size_t i = 0; i < gui::readable::textBackgroundCount; ++i) {
        const ImGuiCol slot = gui::readable::textBackgrounds[i];
        const ImVec4 background = style.Colors[slot];
        for (const auto& [name, colour] : shipped) {
            const ImVec4 text = textOn(colour, background);
            EXPECT_GE(contrast(text, background), minimumContrast) << name << " on " << ImGui::GetStyleColorName(slot);
            // Splits the pairs by the untouched colour: one that already reads must come back
            // unchanged, the others count as adjusted.
            if (contrast(colour, background) >= minimumContrast) {
                EXPECT_EQ(describe(text), describe(colour)) << name;
            } else {
                ++lightened;
            }
        }
    }
    // lightened counts pairs of colour and background, not colours. Above zero, it proves that the
    // adjusting branch ran at all.
    EXPECT_GT(lightened, 0) << "the dark colours of the table do need it";
}

}  // namespace
