#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/gui_settings.h"

namespace {

using init::TooltipStyle;
using nlohmann::json;

TEST(GuiSettings, TheTooltipIsTheListingUnlessTheWordsAreAskedFor) {
    const std::pair<json, TooltipStyle> cases[] = {
        {json::object(), TooltipStyle::LISTING},
        {{{"gui", json::object()}}, TooltipStyle::LISTING},
        {{{"gui", {{"tooltip", "listing"}}}}, TooltipStyle::LISTING},
        {{{"gui", {{"tooltip", "words"}}}}, TooltipStyle::WORDS},
    };
    for (const auto& [config, style] : cases) {
        EXPECT_EQ(init::readGuiSettings(config).tooltip, style) << config.dump();
        EXPECT_TRUE(init::guiSettingFaults(config).empty()) << config.dump();
    }
}

TEST(GuiSettings, AnUnknownStyleIsRefusedNamingTheFileAndKey) {
    const json config = {{"gui", {{"tooltip", "Words"}}}};
    EXPECT_THROW(
        try { init::readGuiSettings(config); } catch (const init::SettingError& e) {
            EXPECT_STREQ(e.what(), "config.json: /gui/tooltip: \"Words\" is neither \"listing\" nor \"words\"");
            throw;
        },
        init::SettingError);
}

}  // namespace
