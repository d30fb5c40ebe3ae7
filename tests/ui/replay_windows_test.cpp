#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "support/headless_imgui.h"
#include "ui/narration_table.h"
#include "ui/replay_windows.h"

namespace {

using sim::ReplayLine;
using Tone = gui::HeaderLine::Tone;

sim::Replay fight(std::vector<ReplayLine> lines) {
    sim::Replay replay;
    replay.timeLimitSeconds = 120;
    replay.lines = std::move(lines);
    return replay;
}

const std::array<std::string, 2> fighters{"Ana Holt", "Bo Brand"};
const std::vector<ReplayLine> played{{100, "Ana elbows Bo."}, {220, "Ana grazes Bo."}, {220, "Bo fails."},
                                     {3000, "Bo Brand has died from blood loss."}};
const std::vector<ReplayLine> other{{100, "Ana elbows Bo."}, {220, "Ana cuts Bo."}, {220, "Bo fails."},
                                    {2000, "Ana Holt has died from blood loss."}};

std::vector<std::string> texts(const std::vector<gui::HeaderLine>& lines) {
    std::vector<std::string> all;
    for (const auto& line : lines) all.push_back(line.text);
    return all;
}

// As the played fight comes to the parting and past each end, the header says where they parted,
// with both lines, and how each fight ended, once it has in the view.
TEST(BesideHeader, SaysWhereTheyPartedAndHowEachEnded) {
    sim::Beside beside(fight(played), "A.json", fight(other), "B.json");
    beside.follow({played.begin(), played.begin() + 1}, 150, false, fighters);
    auto header = gui::besideHeader(beside, 150);
    EXPECT_EQ(header[0], (gui::HeaderLine{"Alike so far, up to 2.50 s", Tone::ALIKE}));
    EXPECT_EQ(header.back().text, "Outcome A: still fighting  |  B: still fighting");

    beside.follow({played.begin(), played.begin() + 3}, 2500, false, fighters);
    header = gui::besideHeader(beside, 2500);
    EXPECT_EQ(texts(header), (std::vector<std::string>{
                                 "Parted at line 2, 3.67 s (step 220)",
                                 "A: Ana grazes Bo.",
                                 "B: Ana cuts Bo.",
                                 "Outcome A: still fighting  |  B: Bo Brand won; Ana Holt died of blood loss at 33.33 s",
                             }));
    EXPECT_EQ(header[0].tone, Tone::PARTED);

    beside.follow(played, 3000, true, fighters);
    header = gui::besideHeader(beside, 3000);
    EXPECT_EQ(header.back(), (gui::HeaderLine{"Outcomes differ. A: Ana Holt won; Bo Brand died of blood loss at 50.00 s  |  "
                                              "B: Bo Brand won; Ana Holt died of blood loss at 33.33 s",
                                              Tone::PARTED}));
}

TEST(BesideHeader, ShowsTheFilesPartingAndTellsIdenticalFights) {
    auto withParting = fight(other);
    withParting.parting = sim::ReplayParting{220, 3, "Ana's wound roll: 0.31 fell in OPEN_WOUND_CUT", ""};
    sim::Beside identical(fight(played), "A.json", fight(played), "A again.json");
    identical.follow(played, 3000, true, fighters);
    EXPECT_EQ(gui::besideHeader(identical, 3000)[0],
              (gui::HeaderLine{"Identical: every line alike to the end of both fights", Tone::ALIKE}));
    EXPECT_EQ(gui::besideHeader(identical, 3000).back().tone, Tone::ALIKE) << "the same outcome";

    sim::Beside beside(fight(played), "A.json", withParting, "B.json");
    beside.follow({}, 50, false, fighters);
    auto header = texts(gui::besideHeader(beside, 50));
    EXPECT_EQ(header[1], "Parting draw at 3.67 s, turn 3: Ana's wound roll: 0.31 fell in OPEN_WOUND_CUT")
        << "shown before the fight comes there";
    EXPECT_EQ(header[2], "No content value parted them: the draw only moved in the sequence");
    withParting.parting->value = "raws/en/combat_attack_wounds_map.json:/STRIKE_ELBOW/woundTypes/3/chance 0.2 \u2192 0.4";
    sim::Beside valued(fight(played), "A.json", withParting, "B.json");
    EXPECT_EQ(texts(gui::besideHeader(valued, 50))[2],
              "Value that parted them: raws/en/combat_attack_wounds_map.json:/STRIKE_ELBOW/woundTypes/3/chance 0.2 \u2192 0.4");
}

// Sixty one-line rows, the 6th and the 51st differing.
sim::NarrationAlignment longNarration() {
    std::vector<ReplayLine> left;
    std::vector<ReplayLine> right;
    for (int i = 0; i < 60; ++i) {
        left.push_back({i * 120, fmt::format("line {}", i)});
        right.push_back({i * 120, i == 5 || i == 50 ? fmt::format("other {}", i) : fmt::format("line {}", i)});
    }
    return sim::alignNarrations(left, right);
}

struct Table {
    float scroll = 0;
    float scrollMax = 0;
    float contentHeight = 0;
    std::vector<ImU32> colours;  // of what the rows region drew in the last frame
};

// Frames of a table in a 600x200 window; the rows region read back after the last.
Table drawTable(const sim::NarrationAlignment& alignment, bool onlyDifferences, std::optional<std::size_t> selected) {
    testsupport::HeadlessImGui imgui;
    gui::NarrationTable table;
    const gui::NarrationHeadings headings{"A", "B", "only A", "only B"};
    for (int frame = 0; frame < 3; ++frame) {
        ImGui::Render();
        ImGui::NewFrame();
        testsupport::HeadlessImGui::beginWindow("table", {600, 200});
        table.draw("rows", alignment, headings, onlyDifferences, selected);
        ImGui::End();
    }
    Table drawn;
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        if (std::string(window->Name).find("/rows") == std::string::npos) continue;
        drawn.scroll = window->Scroll.y;
        drawn.scrollMax = window->ScrollMax.y;
        drawn.contentHeight = window->ContentSize.y;
        for (const auto& vertex : window->DrawList->VtxBuffer) drawn.colours.push_back(vertex.col);
    }
    return drawn;
}

bool drew(const Table& table, const ImVec4& colour) {
    const ImU32 packed = ImGui::ColorConvertFloat4ToU32(colour);
    return std::find(table.colours.begin(), table.colours.end(), packed) != table.colours.end();
}

// J's jump brings the selected row into the view, outlined, and the parting row far above leaves it.
TEST(NarrationTable, TheSelectedDifferenceIsScrolledIntoView) {
    const auto alignment = longNarration();
    const auto atStart = drawTable(alignment, false, std::nullopt);
    EXPECT_EQ(atStart.scroll, atStart.scrollMax) << "unselected, it follows the newest row";
    EXPECT_FALSE(drew(atStart, gui::partedGround)) << "the parting row is out of sight at the bottom";

    const auto jumped = drawTable(alignment, false, 50);
    EXPECT_GT(jumped.scroll, 0.0f);
    EXPECT_LT(jumped.scroll, jumped.scrollMax);
    EXPECT_TRUE(drew(jumped, gui::selectedOutline));
    EXPECT_TRUE(drew(jumped, gui::differsGround));
    EXPECT_FALSE(drew(jumped, gui::partedGround));

    const auto parted = drawTable(alignment, false, 5);
    EXPECT_TRUE(drew(parted, gui::partedGround));
    EXPECT_TRUE(drew(parted, gui::selectedOutline));
}

TEST(NarrationTable, OnlyTheDifferencesWhenAsked) {
    const auto alignment = longNarration();
    const auto all = drawTable(alignment, false, std::nullopt);
    const auto differences = drawTable(alignment, true, std::nullopt);
    EXPECT_EQ(differences.scrollMax, 0.0f) << "two rows fit without scrolling";
    EXPECT_LT(differences.contentHeight * 10, all.contentHeight);
    EXPECT_TRUE(drew(differences, gui::partedGround));
    EXPECT_TRUE(drew(differences, gui::differsGround));
}

TEST(NarrationTable, RowsAreMarkedByKind) {
    const auto alignment = sim::alignNarrations({{1, "a"}, {2, "B"}, {3, "c"}, {4, "x"}}, {{1, "a"}, {2, "b"}, {3, "C"}, {5, "y"}});
    const gui::NarrationHeadings headings{"A", "B", "only A", "only B"};
    std::vector<std::string> marks;
    for (std::size_t row = 0; row < alignment.rows().size(); ++row) marks.push_back(gui::rowMark(alignment, row, headings));
    EXPECT_EQ(marks, (std::vector<std::string>{"", "parted", "changed", "only A", "only B"}));
}

}  // namespace
