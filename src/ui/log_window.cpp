#include "ui/log_window.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <imgui.h>

#include "core/components.h"
#include "sim/fixed_step.h"
#include "sim/replay_session.h"
#include "ui/fight_log.h"
#include "ui/log_export.h"
#include "ui/log_view.h"
#include "ui/next_fight.h"
#include "ui/readable_colour.h"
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

// The list shows at least this many rows when there are that many (more when the window is tall:
// at most `fightsListShare` of the space left), so the log below it, where a click on a fight
// jumps, stays in sight however many fights there were.
constexpr int fightsListRows = 6;
constexpr float fightsListShare = 0.4f;

// A row's title wraps at the list's width; the whole row is one selectable.
void fightRow(const chapters::Fight& fight, float width) {
    const auto text = chapters::listLine(fight);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float height = ImGui::CalcTextSize(text.c_str(), nullptr, false, width).y;
    ImGui::PushID(fight.number);
    if (ImGui::Selectable("##fight", false, ImGuiSelectableFlags_None, {0, height})) jumpToLogEntry(fight.headerEntry);
    ImGui::PopID();
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, ImGui::GetColorU32(ImGuiCol_Text),
                                        text.c_str(), nullptr, width);
}

float fightsListHeight(float width) {
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    float all = 0;
    float first = 0;
    int counted = 0;
    for (const auto& fight : fightBook.fights) {
        const float row = ImGui::CalcTextSize(chapters::listLine(fight).c_str(), nullptr, false, width).y + spacing;
        all += row;
        if (counted++ < fightsListRows) first += row;
    }
    return std::min(all, std::max(first, ImGui::GetContentRegionAvail().y * fightsListShare));
}

void fightsList() {
    if (fightBook.fights.empty()) return;
    if (!ImGui::CollapsingHeader("Fights")) return;
    const float width = ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ScrollbarSize;
    ImGui::BeginChild("FightsList", {0, fightsListHeight(width)});
    for (const auto& fight : fightBook.fights) fightRow(fight, width);
    ImGui::EndChild();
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
    if (!check.diverged()) return;
    ImGui::TextWrapped("expected: %s", check.expectedLine().c_str());
    ImGui::TextWrapped("played:   %s", check.playedLine().c_str());
}

}  // namespace

std::vector<std::string> creatureNames() {
    std::vector<std::string> names;
    for (const auto e : registry.view<CombatantComponent, InfoComponent>()) {
        names.push_back(registry.get<InfoComponent>(e).name);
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
    if (!logFilter.empty()) {
        ImGui::SameLine();
        if (ImGui::Button("Clear")) logFilter = {};
    }
    ImGui::SameLine();
    if (ImGui::Button("Save log")) saveLogNow();
    fightsList();
}

}  // namespace gui
