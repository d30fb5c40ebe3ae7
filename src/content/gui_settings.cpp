#include "content/gui_settings.h"

#include <array>
#include <utility>

namespace init {
namespace {

const std::array<std::pair<const char*, TooltipStyle>, 2> tooltipStyles = {{
    {"listing", TooltipStyle::LISTING},
    {"words", TooltipStyle::WORDS},
}};

GuiSettings read(const nlohmann::json& config, std::vector<SettingFault>& faults) {
    GuiSettings settings;
    const auto gui = config.find("gui");
    if (gui == config.end()) return settings;
    if (!gui->is_object()) {
        faults.push_back({"/gui", "expected an object, found " + gui->dump()});
        return settings;
    }
    const auto tooltip = gui->find("tooltip");
    if (tooltip == gui->end()) return settings;
    for (const auto& [name, style] : tooltipStyles) {
        if (*tooltip == name) {
            settings.tooltip = style;
            return settings;
        }
    }
    faults.push_back({"/gui/tooltip", tooltip->dump() + " is neither \"listing\" nor \"words\""});
    return settings;
}

}  // namespace

const std::vector<std::string> guiKeys = {"tooltip"};

std::vector<SettingFault> guiSettingFaults(const nlohmann::json& config) {
    std::vector<SettingFault> faults;
    read(config, faults);
    return faults;
}

GuiSettings readGuiSettings(const nlohmann::json& config) {
    std::vector<SettingFault> faults;
    const auto settings = read(config, faults);
    if (!faults.empty()) throw SettingError(faults.front());
    return settings;
}

}  // namespace init
