/*
 * Keeps one ImGui frame open for the object's lifetime and reads vertices from the current
 * window's draw list.
 */
#include "support/headless_imgui.h"

namespace testsupport {

HeadlessImGui::HeadlessImGui() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without a file name ImGui neither loads nor saves window settings, so tests leave no state
    // behind.
    io.IniFilename = nullptr;
    io.DisplaySize = {800, 600};
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Called for its side effect of building the font atlas, which must exist before NewFrame; the
    // pixels go unused.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ImGui::NewFrame();
}

HeadlessImGui::~HeadlessImGui() {
    ImGui::Render();
    ImGui::DestroyContext();
}

void HeadlessImGui::beginWindow(const char* name, ImVec2 size) {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(size);
    ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration);
}

std::vector<ImU32> vertexColorsSince(int firstVertex) {
    const auto& vertices = ImGui::GetWindowDrawList()->VtxBuffer;
    std::vector<ImU32> colors;
    for (int i = firstVertex; i < vertices.Size; ++i) colors.push_back(vertices[i].col);
    return colors;
}

int vertexCount() { return ImGui::GetWindowDrawList()->VtxBuffer.Size; }

}  // namespace testsupport
