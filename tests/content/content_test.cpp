/*
 * Checks that JSON asset files fill the global content tables as expected, and that bad input is
 * refused with a message naming its file and key. The fixture tests change files in a TempAssets,
 * call load() and then read the results through lookups such as util::getColor and animationsMap.
 * Those tables outlive a test, so teardown clears them and sets the assets directory back to
 * "assets". The memory-based test hands parsed documents straight to the loaders, with an invented
 * path for the error text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "content/colors.h"
#include "content/content.h"
#include "content/loaders.h"
#include "support/temp_assets.h"

namespace {

using nlohmann::json;
using testsupport::TempAssets;

// Channels are text rather than numbers, so a case can pass "300" and see how it is reduced to a
// byte.
json colour(const std::string& name, const std::string& r, const std::string& g = "0", const std::string& b = "0") {
    return {{"name", name}, {"r", r}, {"g", g}, {"b", b}};
}

class ContentLoading : public ::testing::Test {
protected:
    // Runs before the member assets is destroyed, so the tables are emptied and the directory
    // reset while the temporary files still exist.
    void TearDown() override {
        init::clearContentTables();
        init::setAssetsDirectory("assets");
    }
    TempAssets assets;
};

TEST_F(ContentLoading, DerivedTablesFollowTheFileRules) {
    // The last two names differ only in case and their order matters: the value 2 must replace 1.
    assets.write("raws/en/colors.json", json::array({colour("Steam_Lords_PALETTE_170e19", "23", "14", "25"),
                                                     colour("wide", "300"), colour("TWICE", "1"), colour("twice", "2")}));
    // The key is the last number before the extension: "glyphs-7-12.png" is expected under 12, not
    // 7, while "7.png" gives 7.
    assets.write("graphics/cp437_20x20_sprites.json",
                 {{"frames", json::array({{{"filename", "glyphs-7-12.png"}, {"frame", {{"x", 20}, {"y", 40}, {"w", 20}, {"h", 20}}}},
                                          {{"filename", "7.png"}, {"frame", {{"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}}}})}});
    // The code point is hexadecimal text: 263A is 2*4096 + 6*256 + 3*16 + 10 = 9786. Text that is
    // not hexadecimal, such as "zz", is stored as 0 and does not stop the load.
    assets.write("graphics/cp437_mappings.json",
                 json::array({{{"sprite_number", 1}, {"codepoint_UTF16", "263A"}, {"char_cp437", "\x01"}},
                              {{"sprite_number", 2}, {"codepoint_UTF16", "zz"}, {"char_cp437", "A"}}}));
    // The first frame refers to sprite 12, defined above, and the second to 99, which no sprite
    // entry defines. "NONE" in place of a colour name sets a flag on the frame.
    assets.write("graphics/animations.json",
                 {{"blink", {{"frames", json::array({{{"fg_color", "wide"}, {"bg_color", "NONE"}, {"sprite_number", 12},
                                                       {"duration_seconds", 0.25}},
                                                      {{"fg_color", "NONE"}, {"bg_color", "twice"}, {"sprite_number", 99},
                                                       {"duration_seconds", 1}}})}}}});
    assets.load();

    // Spelled in another case than in the file, since lookup ignores case. The file gives no
    // alpha, so 255 comes from the loader.
    const Color bg = util::getColor("steam_lords_palette_170E19");
    EXPECT_EQ(bg.r, 23);
    EXPECT_EQ(bg.a, 255);
    EXPECT_EQ(util::getColor("WIDE").r, 44) << "300 modulo 256";
    EXPECT_EQ(util::getColor("Twice").r, 2) << "names differing in case are one entry, the later wins";
    // An unknown name returns a colour with alpha 0 and does not throw, which tells it apart from
    // the opaque loaded one.
    const Color missing = util::getColor("no such colour");
    EXPECT_EQ(missing.a, 0);

    EXPECT_EQ(spriteDrawFrames.at(12).x, 20.0f);
    EXPECT_EQ(spriteDrawFrames.at(7).height, 4.0f);
    EXPECT_EQ(spriteNumberToCP437_char_and_UTF16.at(1).second, 9786);
    EXPECT_EQ(spriteNumberToCP437_char_and_UTF16.at(2).second, 0);
    EXPECT_EQ(CP437_charToSpriteNumber.at('A'), 2);

    const auto& blink = animationsMap.at("blink");
    // Must be an ASSERT: the lines below index both frames and would read past the end of a
    // shorter list.
    ASSERT_EQ(blink.animationList.size(), 2u);
    EXPECT_TRUE(blink.animationList[0].first.noBackgroundColor);
    EXPECT_EQ(blink.animationList[0].first.bgColor.r, 0) << "keeps the default black";
    EXPECT_EQ(blink.animationList[0].first.fgColor.r, 44);
    EXPECT_EQ(blink.animationList[0].first.spriteFrame.y, 40.0f);
    EXPECT_TRUE(blink.animationList[1].first.noForegroundColor);
    EXPECT_EQ(blink.animationList[1].first.spriteFrame.width, 0.0f) << "unknown cell gives an empty rectangle";
    EXPECT_DOUBLE_EQ(blink.animationList[0].second, 0.25);
}

TEST_F(ContentLoading, ConfigurationSetsTheSixSizes) {
    // Nothing is written first, so this reads the configuration TempAssets supplies by itself. The
    // six values all differ, so one taken from the wrong key would show.
    assets.load();
    const auto config = init::configFileValues();
    EXPECT_EQ(config.screenWidth, 640);
    EXPECT_EQ(config.screenHeight, 480);
    EXPECT_EQ(config.viewportWidth, 320);
    EXPECT_EQ(config.viewportHeight, 200);
    EXPECT_EQ(config.worldWidth, 30);
    EXPECT_EQ(config.worldHeight, 40);
}

struct BadContentCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    std::string file;
    std::string text;  // empty: the file is removed
    std::string mustMention;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadContentCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const BadContentCase& c, std::ostream* os) { *os << c.name; }

class BadContent : public ::testing::TestWithParam<BadContentCase> {
protected:
    void TearDown() override {
        init::clearContentTables();
        init::setAssetsDirectory("assets");
    }
};

// Each case spoils one file of a set that otherwise loads, so the error can be traced to that
// file.
TEST_P(BadContent, ThrowsNamingTheFileAndKey) {
    const auto& c = GetParam();
    TempAssets assets;
    if (c.text.empty()) {
        assets.remove(c.file);
    } else {
        assets.writeText(c.file, c.text);
    }
    try {
        assets.load();
        // Inside the same try, so a fault in config.json counts whichever of the two calls reports
        // it.
        init::configFileValues();
        FAIL() << "loading should have thrown";
    } catch (const std::exception& e) {
        const std::string message = e.what();
        // Searched for, not compared, because c.file is relative to the assets directory and the
        // message may hold a longer path.
        EXPECT_NE(message.find(c.file), std::string::npos) << message;
        EXPECT_NE(message.find(c.mustMention), std::string::npos) << message;
    }
}

// Pointers count list elements from 0, so the 1e999 in [0, 1e999] is /a/1. The generator at the
// end yields names such as Cases/BadContent.ThrowsNamingTheFileAndKey/MissingFile.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContent,
    ::testing::Values(
        BadContentCase{"MissingFile", "raws/en/muscle.json", "", "missing file"},
        BadContentCase{"DuplicateKey", "raws/en/time.json", "{\"a\": 1,\n \"a\": 2}", "/a: duplicate key \"a\""},
        BadContentCase{"NumberTooLarge", "raws/en/time.json", "{\"a\": [0, 1e999]}", "/a/1: number 1e999"},
        BadContentCase{"Malformed", "raws/en/time.json", "{\"a\": ", "parse error"},
        BadContentCase{"CommentsNotAllowed", "raws/en/time.json", "// hi\n{}", "parse error"},
        BadContentCase{"MissingConfigKey", "config.json", R"({"game_language":"en","render_data":{}})", "screen"},
        BadContentCase{"AnimationWithoutFrames", "graphics/animations.json", R"({"idle":{}})", "frames"},
        BadContentCase{"SpriteNameWithoutNumber", "graphics/cp437_20x20_sprites.json",
                       R"({"frames":[{"filename":"glyph","frame":{"x":0,"y":0,"w":1,"h":1}}]})", "glyph"},
        BadContentCase{"TileWithoutId", "raws/en/environment.json", R"([{"name":"x"}])", "id"}),
    [](const auto& info) { return info.param.name; });

// The loaders the fuzz targets run alone: a document from memory, errors naming the path
// given and the key, as loadJSONData reports them.
TEST(ContentFromMemory, EachLoaderThrowsNamingThePathAndKey) {
    struct Case {
        std::function<void(const json&, const std::string&)> load;
        const char* text;
        const char* key;
    };
    // Each text lacks the key named beside it; the colour, for instance, has "r" but no "name".
    const std::vector<Case> cases = {
        {init::loadTileDefinitions, R"([{"name":"x"}])", "id"},
        {init::loadColors, R"([{"r":"1"}])", "name"},
        {init::loadAnimations, R"({"idle":{}})", "frames"},
        {init::loadSpriteFrames, R"({"frames":[{"filename":"a-1.png"}]})", "frame"},
        {init::loadCharacterMaps, R"([{"sprite_number":1}])", "codepoint_UTF16"},
        {[](const json& document, const std::string& path) { init::configValues(document, path); },
         R"({"render_data":{}})", "screen"},
    };
    for (const auto& c : cases) {
        try {
            c.load(init::parseJSONText(c.text, "somewhere/file.json"), "somewhere/file.json");
            // Unlike FAIL, this does not return, so the remaining loaders are still tried.
            ADD_FAILURE() << c.text << " loaded";
        } catch (const std::exception& e) {
            const std::string message = e.what();
            EXPECT_TRUE(message.starts_with("somewhere/file.json: ")) << message;
            EXPECT_NE(message.find(c.key), std::string::npos) << message;
        }
    }
    // No fixture cleans up here, and a loader may have stored entries before it threw.
    init::clearContentTables();
    EXPECT_THROW(init::parseJSONText("[1,", "somewhere/file.json"), std::runtime_error);
}

TEST(ToUnsignedChar, ReducesDecimalTextModulo256) {
    // Leading spaces and a sign are accepted, and reading stops at the first other character, so "
    // 12abc" gives 12. Text without digits gives 0, and -1 wraps to 255.
    const std::pair<std::string, int> cases[] = {{"0", 0}, {"255", 255}, {"256", 0}, {"300", 44}, {"-1", 255},
                                                 {"  12abc", 12}, {"+7", 7}, {"abc", 0}, {"", 0}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(util::toUnsignedChar(text), expected) << text;
}

}  // namespace
