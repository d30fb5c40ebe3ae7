// A Dear ImGui context with its built-in font and an open frame, so drawing code can be
// tested without a window or a GPU: what it draws is read back from the draw lists.
#pragma once

#include <vector>

#include <imgui.h>

namespace testsupport {

class HeadlessImGui {
public:
    HeadlessImGui();
    ~HeadlessImGui();
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    // Opens a window at (0, 0) of the given size; the caller ends it with ImGui::End().
    static void beginWindow(const char* name, ImVec2 size);
};

// Colours of the vertices the current window added since `firstVertex`.
std::vector<ImU32> vertexColorsSince(int firstVertex);
int vertexCount();

}  // namespace testsupport
