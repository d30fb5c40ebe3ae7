#include <gtest/gtest.h>

#include <algorithm>

#include "sim/replay.h"
#include "ui/dynamic_string.h"
#include "ui/message_log.h"
#include "ui/rich_text.h"

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// The name becomes the test's suffix, so it must be unique and made of letters and digits.
struct ProcessCase {
    const char* name;
    std::string input;
    std::string text;
    Ranges ranges;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const ProcessCase& c, std::ostream* os) { *os << c.name; }

class ProcessText : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(ProcessText, StripsTagsAndRecordsByteRanges) {
    const auto& c = GetParam();
    const auto entry = util::processText(c.input);
    EXPECT_EQ(entry.text, c.text);
    EXPECT_EQ(entry.colorRanges, c.ranges);
    EXPECT_EQ(entry.colors.size(), entry.colorRanges.size());
}

// Ranges are half-open byte offsets into the stripped text: "ab" and "cd" give 0 to 2 and 2 to 4.
// Tags do not nest. The first closing tag ends the outer colour, so the inner opening tag stays as
// text and the range covers 1 + 13 + 1 = 15 bytes. The accented letter takes two bytes, so the x
// after it and a space starts at 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessText,
    ::testing::Values(
        ProcessCase{"NoTags", "plain [WEAPON_NAME] text", "plain [WEAPON_NAME] text", {}},
        ProcessCase{"EmptyWords", "[color:1:2:3][/color]", "", {{0, 0}}},
        ProcessCase{"UnclosedTag", "a [color:1:2:3]b", "a [color:1:2:3]b", {}},
        ProcessCase{"Adjacent", "[color:1:1:1]ab[/color][color:2:2:2]cd[/color]", "abcd", {{0, 2}, {2, 4}}},
        ProcessCase{"Nested", "[color:1:1:1]a[color:2:2:2]b[/color]c[/color]", "a[color:2:2:2]bc[/color]", {{0, 15}}},
        ProcessCase{"MultiByteBefore", "\xc3\xa9 [color:9:9:9]x[/color]", "\xc3\xa9 x", {{3, 4}}},
        ProcessCase{"Newlines", "[color:1:1:1]a\nb[/color]\n", "a\nb\n", {{0, 3}}}),
    [](const auto& info) { return info.param.name; });

// 300 and 99999999999 both end at 255. The second does not fit in 32 bits, so the clamp has to
// hold for numbers too large for an int.
TEST(ProcessTextColors, ComponentsReadAsDecimalWithLeadingZerosAndClampAt255) {
    const auto entry = util::processText("[color:000:255:007]x[/color][color:300:99999999999:0]y[/color]");
    ASSERT_EQ(entry.colors.size(), 2u);
    EXPECT_FLOAT_EQ(entry.colors[0].Value.x, 0.0f);
    EXPECT_FLOAT_EQ(entry.colors[0].Value.y, 1.0f);
    EXPECT_FLOAT_EQ(entry.colors[0].Value.z, 7.0f / 255.0f);
    EXPECT_FLOAT_EQ(entry.colors[0].Value.w, 1.0f);
    EXPECT_FLOAT_EQ(entry.colors[1].Value.x, 1.0f);
    EXPECT_FLOAT_EQ(entry.colors[1].Value.y, 1.0f);
}

TEST(MessageLog, StartsWithTheWelcomeEntry) {
    ASSERT_FALSE(gui::textLog.empty());
    // rfind with position 0 looks only at the start of the string, so a result of 0 means "begins
    // with".
    EXPECT_EQ(gui::textLog.front().text.rfind("Welcome to a combat simulator prototype.\n", 0), 0u);
    EXPECT_EQ(gui::textLog.front().colorRanges.size(), 5u);
}

TEST(DynamicStringMarkup, TextWithoutEffectsKeepsTextAndTwoEmptyEffects) {
    const DynamicString plain{"nothing special"};
    EXPECT_EQ(plain.text, "nothing special");
    // Both slots exist even without markup: index 0 is for colour and index 1 for shaking.
    ASSERT_EQ(plain.effectDataVector.size(), 2u);
    for (const auto& effect : plain.effectDataVector) EXPECT_EQ(nlohmann::json(effect), nlohmann::json(EMPTY_TEXT_EFFECT));
}

TEST(DynamicStringMarkup, ColourWrittenBySurroundIsReadBack) {
    const Color colour{200, 10, 20, 255};
    // "A " puts the colour at 2, and "red $1 words" is 12 characters long. With " and " after it,
    // the shaky word starts at 2 + 12 + 5 = 19. The duration 1A is hexadecimal, 26. The $1 must
    // survive as plain text, although a regex replacement would read it as a captured group.
    const auto tagged = "A " + surroundWithColorTag("red $1 words", colour) + " and (shake-text:1A)[shaky]";
    const DynamicString parsed{tagged};
    EXPECT_EQ(parsed.text, "A red $1 words and shaky");
    const auto& colourEffect = parsed.effectDataVector[0];
    EXPECT_EQ(colourEffect.effectType, TEXT_EFFECT_COLOR);
    // The packed order is alpha, red, green, blue: FF, then 200 = C8, 10 = 0A and 20 = 14.
    EXPECT_EQ(static_cast<unsigned>(colourEffect.colorValue), 0xFFC80A14u);
    EXPECT_EQ(colourEffect.textPos, 2);
    EXPECT_EQ(colourEffect.effectRange, 12);
    const auto& shake = parsed.effectDataVector[1];
    EXPECT_EQ(shake.effectDuration, 26);
    EXPECT_EQ(shake.effectCurrentDuration, 0);
    EXPECT_EQ(shake.textPos, 19);
    TextEffectData back = nlohmann::json(colourEffect).get<TextEffectData>();
    EXPECT_EQ(nlohmann::json(back), nlohmann::json(colourEffect));
}

// A replay file keeps narration as the log shows it, without the colour tags.
TEST(RichText, PlainTextStripsTagsTheWayTheLogParserDoes) {
    const std::vector<std::string> tagged{
        "plain",
        "[color:255:0:0]Ana[/color] hits [color:0:0:255]Bo[/color].",
        "[color:1:2]not a tag[/color]",
        "[color:1:2:3]unclosed",
        "[color:1:2:3]a[color:4:5:6]b[/color]c[/color]",
        "two\nlines\n",
        "[color:999:0:0]clamped[/color] and [/color] stray",
    };
    for (const auto& text : tagged) {
        std::string expected = util::processText(text).text;
        while (!expected.empty() && expected.back() == '\n') expected.pop_back();
        std::replace(expected.begin(), expected.end(), '\n', ' ');
        EXPECT_EQ(sim::plainText(text), expected) << text;
    }
}

}  // namespace
