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

// At most this share of the space left goes to the list, so the log below it, where a click
// on a fight jumps, stays in sight however many fights there were.
constexpr float fightsListShare = 0.4f;

void fightsList() {
    if (fightBook.fights.empty()) return;
    if (!ImGui::CollapsingHeader("Fights")) return;
    const float row = ImGui::GetTextLineHeightWithSpacing();
    const float rows = row * static_cast<float>(fightBook.fights.size());
    const float height = std::max(row, std::min(rows, ImGui::GetContentRegionAvail().y * fightsListShare));
    ImGui::BeginChild("FightsList", {0, height});
    for (const auto& fight : fightBook.fights) {
        ImGui::PushID(fight.number);
        if (ImGui::Selectable(chapters::headerLine(fight).c_str())) jumpToLogEntry(fight.headerEntry);
        ImGui::PopID();
    }
    ImGui::EndChild();
}

// The simulation speed, the next fight when one may start, and the replay's standing with the
// two lines where it parted.
void replayAndSpeedLine() {
    ImGui::Text("Speed %dx (keys 1-4)", sim::speedMultiplier);
    if (next_fight::available()) {
        ImGui::SameLine();
        ImGui::TextColored({0.5f, 1, 0.5f, 1}, "N: next fight");
    }
    const auto& replay = sim::activeReplay();
    if (!replay) return;
    const auto& check = replay->check();
    ImGui::SameLine();
    const ImVec4 colour = check.diverged() ? ImVec4{1, 0.4f, 0.3f, 1} : ImVec4{0.5f, 1, 0.5f, 1};
    ImGui::TextColored(colour, "%s", check.status().c_str());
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
