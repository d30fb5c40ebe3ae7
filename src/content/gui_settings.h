// The window's settings of "config.json" under "gui": how the tile tooltip reads. Every key is
// optional; the defaults keep the tooltip's listing ("·Ulf (Dead)", "--buckler", "·blood").
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/world_settings.h"

namespace init {

enum class TooltipStyle {
    LISTING,  // a line per creature, item and blood pool, with each creature's default animation
    WORDS,    // in words: "Ulf (dead)", "carrying buckler", "blood of Ulf (21)", at most 12 lines
};

struct GuiSettings {
    TooltipStyle tooltip = TooltipStyle::LISTING;
};

// The keys "gui" may hold, so a misspelt one is reported rather than ignored.
extern const std::vector<std::string> guiKeys;

// Every fault of the "gui" settings, each named by its JSON pointer in "config.json".
std::vector<SettingFault> guiSettingFaults(const nlohmann::json& config);
// The settings; throws SettingError for the first fault.
GuiSettings readGuiSettings(const nlohmann::json& config);

}  // namespace init
