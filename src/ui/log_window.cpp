#include "ui/log_window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include <fmt/format.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include "core/components.h"
#include "sim/fixed_step.h"
#include "sim/replay_session.h"
#include "ui/fight_log.h"
#include "ui/log_export.h"
#include "ui/log_view.h"
#include "ui/next_fight.h"
#include "ui/readable_colour.h"
#include "ui/replay_windows.h"
#include "ui/tweening.h"
#include "ui/view_state.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace gui {
namespace {

constexpr const char* everyCreature = "All creatures";

void creatureCombo() {
    ImGui::SetNextItemWidth(170);
    const char* current = logFilter.creature.empty() ? everyCreature : logFilter.creature.c_str();
    if (!ImGui::BeginCombo("##creature", current)) return;
    if (ImGui::Selectable(everyCreature, logFilter.creature.empty())) logFilter.creature.clear();
    for (const auto& name : creatureNames()) {
        if (ImGui::Selectable(name.c_str(), name == logFilter.creature)) logFilter.creature = name;
    }
    ImGui::EndCombo();
}

void searchBox() {
    static std::array<char, 128> typed{};
    // The buffer follows the filter when something else clears it.
    if (logFilter.search != typed.data()) {
        std::strncpy(typed.data(), logFilter.search.c_str(), typed.size() - 1);
    }
    ImGui::SetNextItemWidth(200);
    if (ImGui::InputTextWithHint("##search", "search", typed.data(), typed.size())) logFilter.search = typed.data();
}

bool fightsWindowOpen = false;

// Where the fight is now while it goes on, else where it was last seen.
std::optional<chapters::Spot> whereIs(const chapters::Fight& fight) {
    const auto target = fight.target.entity;
    if (!fight.over && registry.valid(target)) {
        if (const auto* at = registry.try_get<LocationComponent>(target)) return chapters::Spot{at->x, at->y};
    }
    return fight.place;
}

// The camera glides there from where it is now, as it glides to the first fighter at the start.
void glideTo(const chapters::Fight& fight) {
    const auto spot = whereIs(fight);
    if (!spot || !registry.valid(game::tweenedCameraLocationEntity)) return;
    game::glideCameraToTile(spot->x, spot->y);
    tweening::restartGlideFrom(game::tweenedCameraLocationEntity, camera.target);
    SPDLOG_DEBUG("Camera glides to fight {} at tile {}, {}", fight.number, spot->x, spot->y);
}

// A row's title wraps at the list's width; the whole row is one selectable, a click on it
// jumping the log to the header and the camera to the fight.
void fightRow(const chapters::Fight& fight, float width) {
    const auto text = chapters::listLine(fight);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float height = ImGui::CalcTextSize(text.c_str(), nullptr, false, width).y;
    ImGui::PushID(fight.number);
    if (ImGui::Selectable("##fight", false, ImGuiSelectableFlags_None, {0, height})) {
        jumpToLogEntry(fight.headerEntry);
        glideTo(fight);
    }
    ImGui::PopID();
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, ImGui::GetColorU32(ImGuiCol_Text),
                                        text.c_str(), nullptr, width);
}

// A button after the last item, on its line while it fits there (so none is cut at the edge).
bool buttonAfter(const std::string& label) {
    const float width = ImGui::CalcTextSize(label.c_str(), nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x;
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width <= right) ImGui::SameLine();
    return ImGui::Button(label.c_str());
}

// The button that shows or hides the Fights window, once there is a fight to list; it says how many.
void fightsButton() {
    if (fightBook.fights.empty()) return;
    if (!buttonAfter(fmt::format("Fights ({})###fights", fightBook.fights.size()))) return;
    fightsWindowOpen = !fightsWindowOpen;
    // Said, so whoever drives the window knows a click was taken (one taken twice hides it again).
    SPDLOG_DEBUG("Fights window {}", fightsWindowOpen ? "shown" : "hidden");
}

// The simulation speed, the next fight when one may start, and on a line of its own, wrapped,
// the replay's standing with the two lines where it parted.
void replayAndSpeedLine() {
    ImGui::Text("Speed %dx (keys 1-4)", sim::speedMultiplier);
    if (next_fight::available()) {
        ImGui::SameLine();
        ImGui::TextColored(readable::onWindow({0.5f, 1, 0.5f, 1}), "%s", next_fight::inCave() ? "N: next round" : "N: next fight");
    }
    const auto& replay = sim::activeReplay();
    if (!replay) return;
    const auto& check = replay->check();
    const ImVec4 colour = check.diverged() ? ImVec4{1, 0.4f, 0.3f, 1} : ImVec4{0.5f, 1, 0.5f, 1};
    ImGui::PushStyleColor(ImGuiCol_Text, readable::onWindow(colour));
    ImGui::TextWrapped("%s", check.status().c_str());
    ImGui::PopStyleColor();
    if (check.diverged()) {
        ImGui::TextWrapped("expected: %s", check.expectedLine().c_str());
        ImGui::TextWrapped("played:   %s", check.playedLine().c_str());
    }
    // One short line, so the log keeps its room: the list and the outcome in words are in their window.
    std::string more = check.moreDiffering();
    if (replay->outcomeLine().starts_with("Outcome changed")) more += more.empty() ? "The outcome changed" : "; the outcome changed";
    if (!more.empty() && ImGui::SmallButton(fmt::format("{} (J: list)###differences", more).c_str())) {
        differencesWindowShown() = !differencesWindowShown();
    }
}

}  // namespace

std::vector<std::string> creatureNames() {
    std::vector<std::string> names;
    for (const auto e : registry.view<CombatantComponent, InfoComponent>()) {
        names.push_back(registry.get<InfoComponent>(e).name);
    }
    // Those of fights before the next round have left the world, but their lines are in the log.
    for (const auto& fight : fightBook.fights) {
        names.push_back(fight.target.name);
        for (const auto& attacker : fight.attackers) names.push_back(attacker.name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void drawLogControls() {
    replayAndSpeedLine();
    creatureCombo();
    ImGui::SameLine();
    searchBox();
    if (!logFilter.empty() && buttonAfter("Clear")) logFilter = {};
    if (buttonAfter("Save log")) saveLogNow();
    fightsButton();
}

bool& fightsWindowShown() { return fightsWindowOpen; }

void showFightsWindow() {
    if (!fightsWindowOpen || fightBook.fights.empty()) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({display.x - fightsWindowSize.x - 10, display.y - fightsWindowSize.y - 10},
                            ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(fightsWindowSize, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Fights", &fightsWindowOpen, ImGuiWindowFlags_NoCollapse)) {
        const float width = ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ScrollbarSize;
        for (const auto& fight : fightBook.fights) fightRow(fight, width);
    }
    ImGui::End();
}

}  // namespace gui
