#include "ui/content_refusal.h"

#include <algorithm>
#include <utility>

#include <imgui.h>

#include "ui/readable_colour.h"

namespace gui::content_refusal {
namespace {

std::vector<std::string> shown;
bool isShowing = false;

constexpr float windowWidth = 660;
constexpr float margin = 40;
constexpr std::size_t mostListed = 12;
const ImVec4 headingColour{1.0f, 0.55f, 0.45f, 1.0f};

}  // namespace

void show(std::vector<std::string> problems) {
    shown = std::move(problems);
    isShowing = true;
}

void clear() {
    shown.clear();
    isShowing = false;
}

bool showing() { return isShowing; }

const std::vector<std::string>& problems() { return shown; }

void draw() {
    if (!isShowing) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Top right, clear of the pause text and the message log.
    ImGui::SetNextWindowPos({std::max(0.0f, display.x - windowWidth - margin), margin}, ImGuiCond_Appearing);
    ImGui::SetNextWindowSizeConstraints({windowWidth, 0}, {windowWidth, display.y - 2 * margin});
    if (ImGui::Begin("Content refused", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + windowWidth - 2 * ImGui::GetStyle().WindowPadding.x);
        ImGui::TextColored(readable::onWindow(headingColour),
                           "The changed content was not taken: the game runs on the content it had.");
        for (std::size_t i = 0; i < shown.size() && i < mostListed; ++i) ImGui::TextUnformatted(shown[i].c_str());
        if (shown.size() > mostListed) ImGui::Text("... and %zu more (see the console log)", shown.size() - mostListed);
        ImGui::TextDisabled("Save the file again once it is mended.");
        ImGui::PopTextWrapPos();
    }
    ImGui::End();
}

}  // namespace gui::content_refusal
