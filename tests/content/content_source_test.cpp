#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/content_source.h"
#include "content/overrides.h"
#include "support/temp_assets.h"

namespace {

using nlohmann::json;

overrides::Override set(const std::string& text) { return overrides::parse(text); }

std::string thrownBy(const init::SourceFile& file) {
    try {
        static_cast<void>(file.loaded());
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST(ContentSource, EachFileIsReadOnceAndTheOverridesApplyInOrder) {
    const testsupport::TempAssets assets;
    assets.write("raws/en/time.json", {{"tick_in_seconds", 1}, {"name", "x"}});
    const std::string root = assets.root().string();
    const init::ContentSource source(root, {set("raws/en/time.json:/name=\"y\""), set("raws/en/time.json:/name=\"z\"")});
    ASSERT_EQ(source.language(), "en");
    const init::SourceFile* time = source.file("raws/en/time.json");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->path, root + "/raws/en/time.json");
    EXPECT_EQ(time->loaded().at("name"), "z") << "the later override wins";
    EXPECT_EQ(time->parsed.document.at("name"), "x") << "the document as the file says it is kept";
    EXPECT_EQ(source.file("raws/en/colors.json")->loaded(), json::array());
    EXPECT_EQ(source.file("raws/en/nothing.json"), nullptr);

    // The same files under other overrides come from what was read: the folder may be gone.
    assets.remove("raws/en/time.json");
    const init::ContentSource again(source, {set("raws/en/time.json:/tick_in_seconds=2")});
    EXPECT_EQ(again.file("raws/en/time.json")->loaded().at("tick_in_seconds"), 2);
    EXPECT_EQ(again.file("raws/en/time.json")->loaded().at("name"), "x");
}

// What keeps a file from loading is kept, never thrown, until the file is loaded; an override
// that does not apply is skipped, so each later one is judged on what the file holds without it.
TEST(ContentSource, FaultsAreKeptAndSaidAsLoadingWouldSayThem) {
    const testsupport::TempAssets assets;
    assets.remove("raws/en/items.json");
    assets.writeText("raws/en/flora.json", "[1,");
    const std::string root = assets.root().string();
    const init::ContentSource source(root, {set("config.json:/nothing=1"), set("config.json:/seed=8"),
                                            set("config.json:/seed=\"x\"")});
    EXPECT_EQ(thrownBy(*source.file("raws/en/items.json")), root + "/raws/en/items.json: (whole file): missing file");
    EXPECT_NE(thrownBy(*source.file("raws/en/flora.json")).find(root + "/raws/en/flora.json: "), std::string::npos);
    EXPECT_EQ(source.file("raws/en/flora.json")->document(), nullptr);

    ASSERT_TRUE(source.overrideFault(0));
    EXPECT_NE(source.overrideFault(0)->find("--set config.json:/nothing=1: /nothing names nothing"), std::string::npos);
    EXPECT_FALSE(source.overrideFault(1));
    ASSERT_TRUE(source.overrideFault(2));
    EXPECT_NE(source.overrideFault(2)->find("holds a number, and the value given is a string"), std::string::npos);
    EXPECT_EQ(thrownBy(source.config()), *source.overrideFault(0)) << "the first that does not apply is said";
    EXPECT_EQ(source.language(), "en") << "the language comes from the overrides that apply";
}

TEST(ContentSource, AnOverriddenLanguageReadsThatLanguagesFiles) {
    const testsupport::TempAssets assets;
    const std::string root = assets.root().string();
    const init::ContentSource english(root, {});
    const init::ContentSource other(english, {set("config.json:/game_language=\"de\"")});
    EXPECT_EQ(other.language(), "de");
    ASSERT_FALSE(other.contentFiles().empty());
    EXPECT_EQ(other.file("raws/de/time.json")->text.missing, true);
    EXPECT_EQ(other.file("raws/en/time.json"), nullptr);
}

}  // namespace
