#include "ui/workbench_window.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>

#include "ui/next_fight.h"
#include "ui/readable_colour.h"

namespace gui::workbench {
namespace {

std::optional<View> current;

constexpr float windowWidth = 780;
constexpr float margin = 40;
constexpr std::size_t mostRows = 5;
constexpr float belowRefusal = 260;
const ImVec4 changedColour{1.0f, 0.75f, 0.35f, 1.0f};
const ImVec4 failedColour{1.0f, 0.55f, 0.45f, 1.0f};

void drawProgress(const View& view) {
    const float share = view.fightsAtMost > 0 ? static_cast<float>(view.fightsDone) / view.fightsAtMost : 0.0f;
    const auto label = fmt::format("{} fights a side so far (at most {})", view.fightsDone / 2, view.fightsAtMost / 2);
    ImGui::ProgressBar(share, {-1, 0}, label.c_str());
    ImGui::TextDisabled("The sequential test stops as soon as it can decide.");
}

// The changed measures as the arena prints them, without the family column: the measure's name
// wraps, the numbers keep their width.
void drawTable(const View& view) {
    ImGui::TextUnformatted(view.tableTitle.c_str());
    if (view.table.size() < 2) return;
    const auto& heading = view.table.front();
    std::vector<int> shown;
    for (int c = 0; c < static_cast<int>(heading.size()); ++c) {
        if (heading[c] != "family") shown.push_back(c);
    }
    if (!ImGui::BeginTable("moved", static_cast<int>(shown.size()), ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        return;
    }
    ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthStretch);
    for (std::size_t r = 0; r < view.table.size() && r <= mostRows; ++r) {
        ImGui::TableNextRow();
        const auto& cells = view.table[r];
        for (std::size_t k = 0; k < shown.size(); ++k) {
            ImGui::TableSetColumnIndex(static_cast<int>(k));
            const auto c = static_cast<std::size_t>(shown[k]);
            const char* text = c < cells.size() ? cells[c].c_str() : "";
            ImGui::PushTextWrapPos(k == 0 ? 0.0f : -1.0f);
            if (r == 0) {
                ImGui::TextDisabled("%s", text);
            } else {
                ImGui::TextUnformatted(text);
            }
            ImGui::PopTextWrapPos();
        }
    }
    ImGui::EndTable();
    if (view.table.size() > mostRows + 1) ImGui::TextDisabled("... and %zu more", view.table.size() - mostRows - 1);
}

void drawMovedFight(const MovedFight& moved) {
    const auto label = fmt::format("Play the fight the change moved most (fight {}: {:.1f} s → {:.1f} s)",
                                   moved.index, moved.secondsBefore, moved.secondsAfter);
    if (ImGui::Button(label.c_str())) {
        next_fight::playArenaFight(
            moved.runSeed, moved.index,
            fmt::format("the fight the change moved most ({:.1f} s before it, {:.1f} s after)", moved.secondsBefore,
                        moved.secondsAfter));
    }
}

// The verdict and the button first, so that a long table never pushes them out of the window;
// what the test promises, folded.
void drawVerdict(const View& view) {
    ImGui::TextDisabled("Decided %.1f s after the save:", view.seconds);
    for (std::size_t i = 0; i < view.verdict.size(); ++i) {
        if (i == 0) {
            ImGui::TextColored(readable::onWindow(changedColour), "%s", view.verdict[i].c_str());
        } else if (view.verdict[i].front() != '(') {
            ImGui::TextUnformatted(view.verdict[i].c_str());
        }
    }
    if (view.moved) drawMovedFight(*view.moved);
    ImGui::Separator();
    drawTable(view);
    for (const auto& paragraph : view.verdict) {
        if (paragraph.front() == '(' && ImGui::CollapsingHeader("What the sequential test promises")) {
            ImGui::TextDisabled("%s", paragraph.c_str());
        }
    }
}

}  // namespace

void show(View view) { current = std::move(view); }

void hide() { current.reset(); }

const View* shown() { return current ? &*current : nullptr; }

void draw() {
    if (!current) return;
    const View& view = *current;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // On the right, below where a refusal shows.
    const float top = std::min(belowRefusal, display.y * 0.35f);
    ImGui::SetNextWindowPos({std::max(0.0f, display.x - windowWidth - margin), top}, ImGuiCond_Appearing);
    ImGui::SetNextWindowSizeConstraints({windowWidth, 0}, {windowWidth, std::max(100.0f, display.y - top - margin / 2)});
    if (ImGui::Begin("Workbench", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(view.change.c_str());
        if (!view.note.empty()) ImGui::TextDisabled("%s", view.note.c_str());
        ImGui::Separator();
        switch (view.phase) {
            case Phase::COMPARING: drawProgress(view); break;
            case Phase::DECIDED: drawVerdict(view); break;
            case Phase::FAILED:
                ImGui::TextColored(readable::onWindow(failedColour), "The comparison failed:");
                ImGui::TextUnformatted(view.failure.c_str());
                break;
        }
        if (!view.command.empty() && ImGui::CollapsingHeader("The same comparison on the command line")) {
            ImGui::TextUnformatted(view.command.c_str());
        }
        ImGui::PopTextWrapPos();
    }
    ImGui::End();
}

}  // namespace gui::workbench
