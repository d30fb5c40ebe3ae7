#include "ui/replay_windows.h"

#include <fmt/format.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include "ui/narration_table.h"
#include "ui/readable_colour.h"

namespace gui {
namespace {

bool besideOpen = true;
bool differencesOpen = false;
NarrationTable besideTable;
NarrationTable differencesTable;

const NarrationHeadings differencesHeadings{"here (played)", "the recording", "only here", "only recorded"};

std::string lineText(const std::vector<sim::ReplayLine>& lines, std::optional<std::size_t> index) {
    return index ? lines[*index].text : "(no line then)";
}

ImVec4 toneColour(HeaderLine::Tone tone) {
    switch (tone) {
        case HeaderLine::Tone::ALIKE:
            return readable::onWindow({0.5f, 1, 0.5f, 1});
        case HeaderLine::Tone::PARTED:
            return readable::onWindow({1, 0.4f, 0.3f, 1});
        case HeaderLine::Tone::PLAIN:
            break;
    }
    return ImGui::GetStyleColorVec4(ImGuiCol_Text);
}

// Windows across the top of the screen, under the pause text and above the fighters the camera starts on.
void placeAtTop(float height) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({10, 50}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({display.x - 20, height}, ImGuiCond_FirstUseEver);
}

void showBeside(const sim::ReplaySession& replay, const sim::Beside& beside) {
    if (!besideOpen) return;
    placeAtTop(300);
    if (ImGui::Begin("Side by side", &besideOpen, ImGuiWindowFlags_NoCollapse)) {
        const auto header = besideHeader(beside, replay.steps());
        for (std::size_t i = 0; i < header.size(); ++i) {
            ImGui::PushStyleColor(ImGuiCol_Text, toneColour(header[i].tone));
            ImGui::TextWrapped("%s", header[i].text.c_str());
            ImGui::PopStyleColor();
            // What J does, beside where they parted.
            if (i == 0) {
                ImGui::SameLine(0, 3 * ImGui::GetStyle().ItemSpacing.x);
                ImGui::TextDisabled("%s", jumpLine(replay).c_str());
            }
        }
        const NarrationHeadings headings{"A: " + beside.playedPath() + " (played)", "B: " + beside.otherPath(), "only A",
                                         "only B"};
        besideTable.draw("rows", beside.alignment(), headings, false, replay.selectedDifference());
    }
    ImGui::End();
}

void showDifferences(const sim::ReplaySession& replay) {
    if (!differencesOpen) return;
    placeAtTop(280);
    if (ImGui::Begin("Replay differences", &differencesOpen, ImGuiWindowFlags_NoCollapse)) {
        const auto& check = replay.check();
        const auto count = check.alignment().differingRows();
        ImGui::TextWrapped("%s", check.status().c_str());
        ImGui::TextWrapped("%zu line%s differ%s%s; %s", count, count == 1 ? "" : "s", count == 1 ? "s" : "",
                           check.alignment().closed() ? "" : " so far", jumpLine(replay).c_str());
        if (!replay.outcomeLine().empty()) ImGui::TextWrapped("%s", replay.outcomeLine().c_str());
        differencesTable.draw("rows", check.alignment(), differencesHeadings, true, replay.selectedDifference());
    }
    ImGui::End();
}

}  // namespace

bool& differencesWindowShown() { return differencesOpen; }

std::string jumpLine(const sim::ReplaySession& replay) {
    if (replay.seeking()) return "J: running on to the next difference";
    const auto& walked = replay.walked();
    const auto total = walked.differingRows();
    if (replay.noMoreDifferences()) return fmt::format("J: no more differences ({} in all)", total);
    if (const auto at = replay.selectedDifference()) {
        return fmt::format("J: next difference (at {} of {}{})", walked.differenceNumber(*at), total,
                           walked.closed() ? "" : " so far");
    }
    return fmt::format("J: next difference ({}{})", total, walked.closed() ? " in all" : " so far");
}

std::vector<HeaderLine> besideHeader(const sim::Beside& beside, int step) {
    using Tone = HeaderLine::Tone;
    const auto& alignment = beside.alignment();
    std::vector<HeaderLine> lines;
    const auto partingRow = alignment.partingRow();
    if (partingRow) {
        const int at = alignment.rows()[*partingRow].step;
        lines.push_back({fmt::format("Parted at line {}, {} (step {})", *partingRow + 1, sim::stepTime(at), at),
                         Tone::PARTED});
    } else if (alignment.closed()) {
        lines.push_back({"Identical: every line alike to the end of both fights", Tone::ALIKE});
    } else {
        lines.push_back({"Alike so far, up to " + sim::stepTime(step), Tone::ALIKE});
    }
    if (const auto& parting = beside.parting()) {
        const std::string turn = parting->turn ? fmt::format(", turn {}", *parting->turn) : "";
        lines.push_back({fmt::format("Parting draw at {}{}: {}", sim::stepTime(parting->step), turn, parting->draw)});
        lines.push_back({parting->value.empty() ? "No content value parted them: the draw only moved in the sequence"
                                                : "Value that parted them: " + parting->value});
    }
    if (partingRow) {
        const auto& row = alignment.rows()[*partingRow];
        lines.push_back({"A: " + lineText(alignment.left(), row.left)});
        lines.push_back({"B: " + lineText(alignment.right(), row.right)});
    }
    const auto outcome = [](const std::optional<sim::FightOutcome>& o) {
        return o ? sim::describe(*o) : std::string("still fighting");
    };
    const auto& a = beside.playedOutcome();
    const auto& b = beside.otherOutcome();
    const std::string both = fmt::format("A: {}  |  B: {}", outcome(a), outcome(b));
    if (!a || !b) {
        lines.push_back({"Outcome " + both});
    } else if (sim::verdict(*a) != sim::verdict(*b)) {
        lines.push_back({"Outcomes differ. " + both, Tone::PARTED});
    } else {
        lines.push_back({"The same outcome. " + both, Tone::ALIKE});
    }
    return lines;
}

void showReplayWindows() {
    const auto& replay = sim::activeReplay();
    if (!replay) return;
    if (const auto* beside = replay->beside()) showBeside(*replay, *beside);
    showDifferences(*replay);
}

void jumpToNextDifference() {
    auto& replay = sim::activeReplay();
    if (!replay) {
        spdlog::info("J (the next difference) works during a replay only");
        return;
    }
    (replay->beside() ? besideOpen : differencesOpen) = true;
    replay->jumpToNextDifference();
}

}  // namespace gui
