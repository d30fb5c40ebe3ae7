#include "ui/gui_setup.h"

#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include <raygui_layer.h>
#include <rlImGui.h>
#include <spdlog/spdlog.h>

#include "content/colors.h"
#include "content/content.h"
#include "content/gui_settings.h"
#include "ui/game_gui.h"
#include "ui/imgui_colors.h"
#include "ui/readable_colour.h"
#include "ui/view_state.h"

namespace gui {
namespace {

// One entry of the colour table and the ImGui slots painted with it. The palette is applied from
// top to bottom, so a slot listed under two entries would keep the later colour.
struct PaletteEntry {
    const char* colorName;
    std::vector<ImGuiCol> slots;
};

const PaletteEntry palette[] = {
    {"STEAM_LORDS_PALETTE_a0b9ba_LIGHT_BLUE_GREEN",
     {ImGuiCol_Text, ImGuiCol_Border, ImGuiCol_FrameBgActive, ImGuiCol_MenuBarBg, ImGuiCol_ScrollbarGrabActive,
      ImGuiCol_ResizeGripActive, ImGuiCol_PlotHistogramHovered}},
    {"STEAM_LORDS_PALETTE_7c94a1_PALE_BLUE_GREY",
     {ImGuiCol_TextDisabled, ImGuiCol_BorderShadow, ImGuiCol_TitleBg, ImGuiCol_ScrollbarBg, ImGuiCol_CheckMark,
      ImGuiCol_Button, ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive, ImGuiCol_PlotLines, ImGuiCol_TextSelectedBg}},
    {"STEAM_LORDS_PALETTE_170e19_BLACKISH_PURPLE",
     {ImGuiCol_WindowBg, ImGuiCol_FrameBg, ImGuiCol_TitleBgCollapsed, ImGuiCol_ScrollbarGrab, ImGuiCol_SliderGrab,
      ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive, ImGuiCol_ResizeGrip, ImGuiCol_PlotLinesHovered}},
    {"STEAM_LORDS_PALETTE_3b2137_BURGUNDY",
     {ImGuiCol_PopupBg, ImGuiCol_FrameBgHovered, ImGuiCol_TitleBgActive, ImGuiCol_ScrollbarGrabHovered,
      ImGuiCol_SliderGrabActive, ImGuiCol_Header, ImGuiCol_ResizeGripHovered, ImGuiCol_PlotHistogram}},
};

struct RayguiStyle {
    int control;
    int property;
    unsigned int color;  // 0xRRGGBBAA
};

// Order matters: raygui copies a base property set on DEFAULT to the other controls, so an entry
// for a single control must follow the DEFAULT entry for the same property or be overwritten.
const RayguiStyle rayguiStyles[] = {
    {DEFAULT, BACKGROUND_COLOR, 0xffffffff},       {TEXTBOX, 19, 0xffffffff},
    {DEFAULT, BORDER_COLOR_NORMAL, 0xffffffff},    {DEFAULT, BASE_COLOR_NORMAL, 0xffffffff},
    {DEFAULT, TEXT_COLOR_NORMAL, 0x686868ff},      {DEFAULT, BORDER_COLOR_FOCUSED, 0x00000000},
    {DEFAULT, BASE_COLOR_FOCUSED, 0xffffffff},     {DEFAULT, TEXT_COLOR_FOCUSED, 0x6c9bbcff},
    {DEFAULT, BORDER_COLOR_PRESSED, 0x00000000},   {DEFAULT, BASE_COLOR_PRESSED, 0xffffffff},
    {DEFAULT, TEXT_COLOR_PRESSED, 0x368bafff},     {DEFAULT, BORDER_COLOR_DISABLED, 0xb5c1c2ff},
    {DEFAULT, BASE_COLOR_DISABLED, 0xe6e9e9ff},    {DEFAULT, TEXT_COLOR_DISABLED, 0xaeb7b8ff},
};

constexpr int rayguiFontSize = 15;
// With no code point list given, raylib loads this many consecutive characters from the space,
// code 32, onwards: 250 covers codes 32 to 281.
constexpr int rayguiGlyphCount = 250;

// Latin-1 and the arrows, which the log and the replay windows write ("0.25 → 0.4").
constexpr ImWchar englishGlyphRanges[] = {0x0020, 0x00FF, 0x2190, 0x2193, 0};

// Shared by the English and translation fonts, so both get one extra pixel between glyphs and sit
// one pixel higher.
ImFontConfig guiFontConfig() {
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    config.GlyphExtraSpacing = {1, 0};
    config.GlyphOffset = {0, -1};
    return config;
}

// ImGui aborts on a font file it cannot read, so the file is checked first.
ImFont* addFontFile(ImFontAtlas& atlas, const std::string& path, float size, const ImWchar* ranges) {
    if (!std::filesystem::is_regular_file(path)) return nullptr;
    const ImFontConfig config = guiFontConfig();
    // The atlas keeps the ranges pointer, not a copy, so the array must outlive the atlas build.
    // ImGui's own range tables are static and meet this.
    return atlas.AddFontFromFileTTF(path.c_str(), size, &config, ranges);
}

struct FontSettings {
    std::string english;
    std::string language;
    std::string translation;
    float size;
};

FontSettings readFontSettings(const nlohmann::json& config) {
    try {
        const auto& fonts = config.at("fonts");
        const auto language = config.at("game_language").get<std::string>();
        // The chosen language must have its own key under "fonts", or at() throws. For "en" both
        // paths come from the same key, and addFonts then loads only the first.
        return {fonts.at("en").get<std::string>(), language, fonts.at(language).get<std::string>(),
                fonts.at("default_size").get<float>()};
    } catch (const nlohmann::json::exception& e) {
        // Missing keys and values of the wrong type both arrive here, since the JSON library
        // derives both errors from one base class.
        throw std::runtime_error(init::assetsDirectory() + "/config.json: fonts: " + e.what());
    }
}

void applyRayguiStyle(const std::string& englishFont) {
    font = std::filesystem::is_regular_file(englishFont)
               ? LoadFontEx(englishFont.c_str(), rayguiFontSize, nullptr, rayguiGlyphCount)
               : GetFontDefault();
    GuiSetFont(font);
    // The cast keeps the bit pattern: 0xffffffff is passed as -1, which raygui reads back as the
    // same colour.
    for (const auto& s : rayguiStyles) GuiSetStyle(s.control, s.property, static_cast<int>(s.color));
}

}  // namespace

// Slots that the palette doesn't list keep the colour already in the style, so the result depends
// on the theme set beforehand.
void applyStyle(ImGuiStyle& style) {
    style.WindowPadding = {5, 5};
    style.WindowRounding = 0;
    style.FramePadding = {5, 5};
    style.FrameRounding = 4;
    style.ItemSpacing = {12, 8};
    style.ItemInnerSpacing = {8, 6};
    style.IndentSpacing = 25;
    style.ScrollbarSize = 15;
    style.ScrollbarRounding = 0;
    style.GrabMinSize = 5;
    style.GrabRounding = 3;
    for (const auto& entry : palette) {
        const ImVec4 color = util::getColorImVec(entry.colorName);
        for (const ImGuiCol slot : entry.slots) style.Colors[slot] = color;
    }
    // Has to follow the palette loop, which would overwrite any slot colours changed before it.
    readable::makeStyleReadable(style);
    // Looked up so a colour table without them is reported, though no slot uses them yet.
    for (const char* name : {"CUSTOM_PALETTE_A_1", "CUSTOM_PALETTE_A_2", "CUSTOM_PALETTE_A_3", "CUSTOM_PALETTE_A_4"}) {
        util::getColor(name);
    }
}

const ImWchar* translationGlyphRanges(ImFontAtlas& atlas, const std::string& language) {
    // Null tells addFonts to skip the second font. It must not be handed on to ImGui, where null
    // ranges mean the default ones.
    if (language == "en") return nullptr;
    if (language == "ko") return atlas.GetGlyphRangesKorean();
    SPDLOG_WARN("[font] Using default glyph range for language {}. This may not produce desired results.", language);
    return atlas.GetGlyphRangesDefault();
}

ImFont* addFonts(ImFontAtlas& atlas, const nlohmann::json& config) {
    const FontSettings settings = readFontSettings(config);
    ImFont* english = addFontFile(atlas, settings.english, settings.size, englishGlyphRanges);
    if (english) {
        SPDLOG_DEBUG("Loaded font {}", settings.english);
    } else {
        SPDLOG_ERROR("Could not load font {} (\"fonts\"/\"en\"); using the built-in GUI font", settings.english);
    }

    const ImWchar* ranges = translationGlyphRanges(atlas, settings.language);
    if (!ranges) return english;
    if (addFontFile(atlas, settings.translation, settings.size, ranges)) {
        SPDLOG_DEBUG("Loaded font {}", settings.translation);
    } else {
        SPDLOG_ERROR("Could not load translation font {}", settings.translation);
    }
    return english;
}

}  // namespace gui

namespace init {

void initGUI() {
    rlImGuiSetup(true);
    gui::applyStyle(ImGui::GetStyle());
    ImGuiIO& io = ImGui::GetIO();
    uiFont12 = gui::addFonts(*io.Fonts, configJSON);
    io.Fonts->Build();
    rlImGuiReloadFonts();
    gui::applyRayguiStyle(gui::readFontSettings(configJSON).english);
    rlImGuiReloadFonts();
    gui::tooltipStyle = readGuiSettings(configJSON).tooltip;
}

}  // namespace init
