#include "ui/game_gui.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include "content/content.h"
#include "core/components.h"
#include "services/time_system.h"
#include "ui/body_status.h"
#include "ui/gui_state.h"
#include "ui/log_view.h"
#include "ui/log_window.h"
#include "ui/next_fight.h"
#include "ui/replay_windows.h"
#include "ui/view_state.h"
#include "world/tile_map.h"
#include "world/world_state.h"

namespace gui {

std::map<entt::entity, bool> isEntityStatsWindowOpen;
ImTextCustomization tc;
init::TooltipStyle tooltipStyle = init::TooltipStyle::LISTING;

namespace {

const ImColor white{255, 255, 255};

constexpr ImGuiWindowFlags overlayFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_NoBringToFrontOnFocus |
    ImGuiWindowFlags_NoNav;

void coloured(ImTextCustomization& custom, const std::string& text, const ImColor& colour, bool wrapped = true) {
    // The shared object still holds the ranges of the text drawn before, and those point into
    // another string.
    custom.Clear();
    custom.Range(text.c_str(), text.c_str() + text.size()).TextColor(colour);
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size(), wrapped, false, &custom);
}

// Leaves the window begun: the caller must call ImGui::End.
void fullScreenOverlay(const char* name) {
    ImGui::SetNextWindowPos({0, 0}, ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize, ImGuiCond_Always);
    ImGui::Begin(name, nullptr, overlayFlags);
}

void showPauseScreen() {
    if (!game::isPaused) return;
    fullScreenOverlay("PauseScreen");
    coloured(tc, "Game Paused - Space Bar to unpause", white);
    coloured(tc, next_fight::offer(), white);
    if (const auto again = next_fight::restartOffer(); !again.empty()) coloured(tc, again, white);
    ImGui::End();
}

const ImVec2 statsWindowSize{430, 340};

// Where the other open body-status windows stand now.
std::vector<ImVec2> openStatsWindowPositions(entt::entity except) {
    std::vector<ImVec2> taken;
    for (const auto& [entity, open] : isEntityStatsWindowOpen) {
        if (!open || entity == except) continue;
        // A window just marked open has not been drawn yet, so ImGui does not know it and it takes
        // up no place.
        if (const auto* window = ImGui::FindWindowByName(statsWindowTitle(entity).c_str())) taken.push_back(window->Pos);
    }
    return taken;
}

}  // namespace

ImVec2 placeStatsWindow(const std::vector<ImVec2>& taken, ImVec2 display) {
    const ImVec2 first{100, 100};
    constexpr float cascade = 30;
    constexpr float gap = 10;
    const auto isTaken = [&taken](ImVec2 at) {
        return std::any_of(taken.begin(), taken.end(), [at](ImVec2 t) {
            return std::abs(t.x - at.x) < cascade && std::abs(t.y - at.y) < cascade;
        });
    };
    // Tries columns 440 apart from left to right, then starts again 30 further right and down. On
    // a display 1280 wide the columns are 100 and 540, then comes (130, 130), which is free of a
    // window at (100, 100) because the comparison is strict. The loop ends because each layer
    // offers a new place and `taken` is finite.
    for (int layer = 0;; ++layer) {
        const float y = first.y + cascade * static_cast<float>(layer);
        for (float x = first.x + cascade * static_cast<float>(layer);; x += statsWindowSize.x + gap) {
            if (!isTaken({x, y})) return {x, y};
            // Stops when the next column's right edge, x + 440 + 430, would pass the display.
            // Tested after the place itself, so a narrow display still gets one column.
            if (x + 2 * statsWindowSize.x + gap > display.x) break;
        }
    }
}

void showStatsWindows() {
    for (auto& [entity, open] : isEntityStatsWindowOpen) {
        // A creature may be gone from the registry while its flag is still set.
        if (!open || !registry.valid(entity)) continue;
        const auto title = statsWindowTitle(entity);
        // A window seen before keeps its place; a new one goes where no other stands.
        if (ImGui::FindWindowByName(title.c_str()) == nullptr) {
            ImGui::SetNextWindowPos(placeStatsWindow(openStatsWindowPositions(entity), ImGui::GetIO().DisplaySize),
                                    ImGuiCond_FirstUseEver);
        }
        ImGui::SetNextWindowSize(statsWindowSize, ImGuiCond_FirstUseEver);
        if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus)) {
            body_status::draw(entity);
        }
        // ImGui wants End after Begin even when Begin returns false; the popup and menu below are
        // ended only when they opened.
        ImGui::End();
    }
}

namespace {

void showRightClickMenu() {
    if (!ImGui::BeginPopupContextVoid("RightClickMenu")) return;
    if (ImGui::BeginMenu("Inspect")) {
        for (const auto e : getListOfEntitiesOnTileAtMouseLocation()) {
            const auto* info = registry.try_get<InfoComponent>(e);
            if (!info) continue;
            // Menu items are identified by their label, so two creatures of the same name on a
            // tile would clash without the entity's number.
            ImGui::PushID(static_cast<int>(entt::to_integral(e)));
            if (ImGui::MenuItem(info->name.c_str())) isEntityStatsWindowOpen[e] = true;
            ImGui::PopID();
        }
        ImGui::EndMenu();
    }
    ImGui::EndPopup();
}

void showTooltip() { showTooltipText(generateTooltipTextAtMouseLocation()); }

void showLogWindow() {
    // This overlay stays begun while the log window is drawn, hence the two End calls at the
    // bottom: the first closes the log window, the second the overlay.
    fullScreenOverlay("TransparentWindow");
    // Until the player moves it (the toolkit remembers), the log sits bottom-left at a readable size.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The window is 260 high, so 270 leaves a margin of 10: on a display 720 high it runs from 450
    // to 710.
    ImGui::SetNextWindowPos({10, display.y - 270}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({620, 260}, ImGuiCond_FirstUseEver);
    ImGui::Begin("Orvandel");
    ImGui::TextDisabled("%s", util::formatDate(gameTime).c_str());
    drawLogControls();
    // The "new lines" mark, when there is one, takes a line under the log.
    const float mark = unseenLines() > 0 ? ImGui::GetTextLineHeightWithSpacing() : 0.0f;
    // A negative height leaves that much room free at the bottom, and 0 takes all that remains.
    ImGui::BeginChild("ScrollingRegion", {0, -mark}, false, ImGuiWindowFlags_NoMove);
    drawTextLog();
    ImGui::EndChild();
    drawNewLinesMark();
    ImGui::End();
    ImGui::End();
}

}  // namespace

void showTooltipText(const std::string& text) {
    if (text.empty()) return;
    // Sized for its text from the first frame: the toolkit would fit it a frame late, and place it
    // by the size of the tooltip before, which may be smaller and let it run off the screen.
    const ImVec2 padding = ImGui::GetStyle().WindowPadding;
    // The wrap position counts from the window's left edge, while the text starts after the
    // padding. With a wrap position of 300 and padding of 8, a line may be 292 wide; both measures
    // must agree, or the window would not fit the wrapped text.
    const ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, false, tooltipWrapWidth - padding.x);
    ImGui::SetNextWindowSize({size.x + 2 * padding.x, size.y + 2 * padding.y});
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(tooltipWrapWidth);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

std::string statsWindowTitle(entt::entity creature) {
    const auto* info = registry.try_get<InfoComponent>(creature);
    return fmt::format("{}###stats{}", info ? info->name.str() : std::string{}, creature);
}

void keepWindowsOnScreen() {
    static ImVec2 keptFor{-1, -1};
    static std::set<ImGuiID> kept;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    if (display.x != keptFor.x || display.y != keptFor.y) {
        keptFor = display;
        kept.clear();
    }
    constexpr ImGuiWindowFlags notOwnPlace =
        ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_Popup | ImGuiWindowFlags_NoMove;
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        if ((window->Flags & notOwnPlace) != 0 || !window->WasActive || !kept.insert(window->ID).second) continue;
        const ImVec2 size{std::min(window->SizeFull.x, display.x), std::min(window->SizeFull.y, display.y)};
        const ImVec2 shown = window->Collapsed ? window->Size : size;
        const ImVec2 at{std::clamp(window->Pos.x, 0.0f, std::max(display.x - shown.x, 0.0f)),
                        std::clamp(window->Pos.y, 0.0f, std::max(display.y - shown.y, 0.0f))};
        const bool resized = size.x != window->SizeFull.x || size.y != window->SizeFull.y;
        const bool moved = at.x != window->Pos.x || at.y != window->Pos.y;
        if (!resized && !moved) continue;
        SPDLOG_DEBUG("Window \"{}\" brought onto the {}x{} screen: ({}, {}) {} x {}", window->Name, display.x,
                     display.y, at.x, at.y, size.x, size.y);
        if (resized) ImGui::SetWindowSize(window, size);
        if (moved) ImGui::SetWindowPos(window, at);
    }
}

void showGUI() {
    keepWindowsOnScreen();
    showPauseScreen();
    showStatsWindows();
    showRightClickMenu();
    // The menu stands over the windows; only the tooltip, which would cover it, waits.
    if (!ImGui::IsPopupOpen("RightClickMenu")) showTooltip();
    showLogWindow();
    showFightsWindow();
    showReplayWindows();
}

void showItemGUI() {}

std::vector<entt::entity> getListOfEntitiesOnTileAtMouseLocation() {
    // Uses the cached click tile and not the mouse's present position, so moving over the open
    // menu does not by itself change the list. The check must come before the map is indexed.
    if (!util::isTileWithinBounds(mouseClickTileLocationCache)) {
        SPDLOG_DEBUG("getListOfEntitiesOnTileAtMouseLocation - Mouse location is out of bounds");
        return {};
    }
    const auto tile = map[static_cast<int>(mouseClickTileLocationCache.x)][static_cast<int>(mouseClickTileLocationCache.y)];
    const auto* tileComponent = registry.try_get<TileComponent>(tile);
    if (!tileComponent) {
        SPDLOG_DEBUG("getListOfEntitiesOnTileAtMouseLocation - Tile has no tile component");
        return {};
    }
    return tileComponent->entitiesOnTile;
}

std::string generateTooltipTextAtMouseLocation() {
    if (map.empty() || map[0].empty()) return {};
    const Vector2 world = GetScreenToWorld2D(GetMousePosition(), camera);
    // The first tile's sprite frame stands for the size of all tiles, which is why an empty map
    // returns early. With a frame 16 wide, world x 50 gives 3.125, so column 3.
    const auto& frame = registry.get<SpriteComponentASCII>(map[0][0]).spriteFrame;
    const Vector2 tile{std::trunc(world.x / frame.width), std::trunc(world.y / frame.height)};
    if (!util::isTileWithinBounds(tile)) return {};
    return tooltipTextForTile(map[static_cast<int>(tile.x)][static_cast<int>(tile.y)]);
}

std::string bloodWords(const std::string& name) {
    static const std::string suffix = "'s blood";
    // "Ana's blood" loses its last 8 characters and becomes "blood of Ana". A name that is only
    // the suffix has no owner to show and comes back unchanged.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return name;
    return "blood of " + name.substr(0, name.size() - suffix.size());
}

std::vector<std::string> countRepeats(const std::vector<std::string>& words) {
    std::vector<std::pair<std::string, int>> counted;
    for (const auto& word : words) {
        // A linear search keeps the order of first appearance: arrow, rope, arrow gives "arrow
        // (2)", then "rope".
        const auto same = std::find_if(counted.begin(), counted.end(), [&](const auto& c) { return c.first == word; });
        if (same == counted.end()) {
            counted.emplace_back(word, 1);
        } else {
            ++same->second;
        }
    }
    std::vector<std::string> lines;
    for (const auto& [word, count] : counted) lines.push_back(count > 1 ? fmt::format("{} ({})", word, count) : word);
    return lines;
}

std::string tooltipTextForTile(entt::entity tile) {
    return tooltipStyle == init::TooltipStyle::WORDS ? tooltipWordsForTile(tile) : tooltipListingForTile(tile);
}

std::string tooltipListingForTile(entt::entity tile) {
    const auto* tileComponent = registry.try_get<TileComponent>(tile);
    if (!tileComponent) return {};
    std::string text;
    const auto carried = [&text](const auto* holder) {
        if (!holder) return;
        for (const auto item : holder->items) {
            if (const auto* info = registry.try_get<InfoComponent>(item)) text += fmt::format("--{}\n", info->name);
        }
    };
    for (const auto e : tileComponent->entitiesOnTile) {
        const auto* info = registry.try_get<InfoComponent>(e);
        if (!info) continue;
        const auto* animations = registry.try_get<AnimationQueueComponent>(e);
        const auto* combatant = registry.try_get<CombatantComponent>(e);
        text += fmt::format("\u00b7{}{}{}\n", info->name,
                            animations ? fmt::format(" (DefAnim:{})", animations->defaultAnimation.id) : "",
                            combatant && combatant->isDead ? " (Dead)" : "");
        carried(registry.try_get<InventoryComponent>(e));
        carried(registry.try_get<ContainerComponent>(e));
    }
    for (const auto liquid : tileComponent->liquidsOnTile) {
        if (!registry.all_of<BloodComponent>(liquid)) continue;
        const auto* info = registry.try_get<InfoComponent>(liquid);
        text += fmt::format("\u00b7{}\n", info ? info->name.str() : std::string{});
    }
    if (!text.empty()) text.pop_back();
    return text;
}

std::string tooltipWordsForTile(entt::entity tile) {
    const auto* tileComponent = registry.try_get<TileComponent>(tile);
    if (!tileComponent) return {};
    std::vector<std::string> lines;
    const auto carried = [](const auto* holder, std::vector<std::string>& names) {
        if (!holder) return;
        for (const auto item : holder->items) {
            if (const auto* info = registry.try_get<InfoComponent>(item)) names.push_back(info->name);
        }
    };
    for (const auto e : tileComponent->entitiesOnTile) {
        const auto* info = registry.try_get<InfoComponent>(e);
        if (!info) continue;
        const auto* cc = registry.try_get<CombatantComponent>(e);
        lines.push_back(cc && cc->isDead ? info->name + " (dead)" : info->name.str());
        std::vector<std::string> items;
        carried(registry.try_get<InventoryComponent>(e), items);
        carried(registry.try_get<ContainerComponent>(e), items);
        for (const auto& item : countRepeats(items)) lines.push_back("   carrying " + item);
    }
    std::vector<std::string> liquids;
    for (const auto liquid : tileComponent->liquidsOnTile) {
        if (!registry.all_of<BloodComponent>(liquid)) continue;
        const auto* info = registry.try_get<InfoComponent>(liquid);
        liquids.push_back(bloodWords(info ? info->name.str() : std::string{}));
    }
    for (auto& line : countRepeats(liquids)) lines.push_back(std::move(line));
    if (lines.size() > tooltipLines) {
        const auto hidden = lines.size() - (tooltipLines - 1);
        lines.resize(tooltipLines - 1);
        lines.push_back(fmt::format("and {} more", hidden));
    }
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace gui

namespace util {

std::string getMuscleRankName(int muscleRank) {
    // The rank is a zero-based index. at() throws when it is past the end, and a negative rank
    // turns into a huge index and throws as well.
    return levelsJSON.at("muscle").at(static_cast<std::size_t>(muscleRank)).at("str").get<std::string>();
}

}  // namespace util
