/*
 * Connects ImGui to raylib: input goes in from raylib and triangles come out through rlgl. Setup
 * creates the context and the font texture; after that, each frame calls rlImGuiBegin, builds its
 * widgets and calls rlImGuiEnd, until rlImGuiShutdown releases both. Begin copies the display,
 * mouse and keyboard state into ImGuiIO before the new frame starts, and End walks the finished
 * draw lists. The font texture and the last seen cursor and focus are kept between frames. The
 * raylib window must be open throughout, as textures and drawing need its graphics context.
 */
#include "rlImGui.h"

#include <imgui.h>
#include <raylib.h>
#include <rlgl.h>

namespace {

// ImGui gets the address of this variable as its texture id, so it must outlive the frames that
// use it. An id of 0 means nothing is loaded.
Texture2D fontTexture{};
bool lastFocused = true;
// COUNT is no real cursor shape, so the first update always differs and sets the cursor.
ImGuiMouseCursor lastCursor = ImGuiMouseCursor_COUNT;

// ImGui names the keys it needs; raylib key codes index io.KeysDown directly.
constexpr struct {
    ImGuiKey imguiKey;
    int raylibKey;
} keyMap[] = {
    {ImGuiKey_Tab, KEY_TAB},         {ImGuiKey_LeftArrow, KEY_LEFT},   {ImGuiKey_RightArrow, KEY_RIGHT},
    {ImGuiKey_UpArrow, KEY_UP},      {ImGuiKey_DownArrow, KEY_DOWN},   {ImGuiKey_PageUp, KEY_PAGE_UP},
    {ImGuiKey_PageDown, KEY_PAGE_DOWN}, {ImGuiKey_Home, KEY_HOME},     {ImGuiKey_End, KEY_END},
    {ImGuiKey_Insert, KEY_INSERT},   {ImGuiKey_Delete, KEY_DELETE},    {ImGuiKey_Backspace, KEY_BACKSPACE},
    {ImGuiKey_Space, KEY_SPACE},     {ImGuiKey_Enter, KEY_ENTER},      {ImGuiKey_Escape, KEY_ESCAPE},
    {ImGuiKey_KeyPadEnter, KEY_KP_ENTER}, {ImGuiKey_A, KEY_A},         {ImGuiKey_C, KEY_C},
    {ImGuiKey_V, KEY_V},             {ImGuiKey_X, KEY_X},              {ImGuiKey_Y, KEY_Y},
    {ImGuiKey_Z, KEY_Z},
};

// Indexed by ImGuiMouseCursor, so the order must follow that enum. ImGuiMouseCursor_None is -1 and
// must be handled before the look-up.
constexpr int cursorMap[ImGuiMouseCursor_COUNT] = {
    MOUSE_CURSOR_ARROW,       // Arrow
    MOUSE_CURSOR_IBEAM,       // TextInput
    MOUSE_CURSOR_RESIZE_ALL,  // ResizeAll
    MOUSE_CURSOR_RESIZE_NS,   // ResizeNS
    MOUSE_CURSOR_RESIZE_EW,   // ResizeEW
    MOUSE_CURSOR_RESIZE_NESW, // ResizeNESW
    MOUSE_CURSOR_RESIZE_NWSE, // ResizeNWSE
    MOUSE_CURSOR_POINTING_HAND,  // Hand
    MOUSE_CURSOR_NOT_ALLOWED,    // NotAllowed
};

const char* getClipboard(void*) { return GetClipboardText(); }
void setClipboard(void*, const char* text) { SetClipboardText(text); }

void updateDisplay(ImGuiIO& io) {
    io.DisplaySize = {static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight())};
    // A window 800 wide with a framebuffer of 1600 gives a scale of 2. A width of zero falls back
    // to 1 to avoid the division.
    const float scaleX = io.DisplaySize.x > 0 ? static_cast<float>(GetRenderWidth()) / io.DisplaySize.x : 1.0f;
    const float scaleY = io.DisplaySize.y > 0 ? static_cast<float>(GetRenderHeight()) / io.DisplaySize.y : 1.0f;
    io.DisplayFramebufferScale = {scaleX, scaleY};
    const float dt = GetFrameTime();
    // ImGui expects a positive time step, so a frame time of zero is replaced by a sixtieth of a
    // second.
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
}

void updateMouse(ImGuiIO& io) {
    const Vector2 mouse = GetMousePosition();
    io.MousePos = {mouse.x, mouse.y};
    io.MouseDown[0] = IsMouseButtonDown(MOUSE_BUTTON_LEFT);
    io.MouseDown[1] = IsMouseButtonDown(MOUSE_BUTTON_RIGHT);
    io.MouseDown[2] = IsMouseButtonDown(MOUSE_BUTTON_MIDDLE);
    const Vector2 wheel = GetMouseWheelMoveV();
    // Added rather than assigned; ImGui resets the wheel values itself once a frame is done.
    io.MouseWheel += wheel.y;
    io.MouseWheelH += wheel.x;

    // NewFrame has not run yet, so this is the shape that the previous frame's widgets asked for.
    const ImGuiMouseCursor cursor = ImGui::GetMouseCursor();
    if (cursor == lastCursor) return;
    lastCursor = cursor;
    if (io.MouseDrawCursor || cursor == ImGuiMouseCursor_None) {
        HideCursor();
    } else {
        ShowCursor();
        SetMouseCursor(cursorMap[cursor]);
    }
}

void updateKeyboard(ImGuiIO& io) {
    for (const auto& key : keyMap) io.KeysDown[key.raylibKey] = IsKeyDown(key.raylibKey);
    io.KeyCtrl = IsKeyDown(KEY_LEFT_CONTROL) || IsKeyDown(KEY_RIGHT_CONTROL);
    io.KeyShift = IsKeyDown(KEY_LEFT_SHIFT) || IsKeyDown(KEY_RIGHT_SHIFT);
    io.KeyAlt = IsKeyDown(KEY_LEFT_ALT) || IsKeyDown(KEY_RIGHT_ALT);
    io.KeySuper = IsKeyDown(KEY_LEFT_SUPER) || IsKeyDown(KEY_RIGHT_SUPER);
    // raylib queues typed characters and returns 0 when the queue is empty, so several characters
    // typed in one frame all arrive.
    for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) io.AddInputCharacter(static_cast<unsigned int>(c));

    const bool focused = IsWindowFocused();
    if (focused != lastFocused) io.AddFocusEvent(focused);
    lastFocused = focused;
}

// ImGui's ids are pointers to Texture2D here, so custom images must be passed that way too. A null
// id selects rlgl's default white texture, which leaves the vertex colours as they are.
unsigned int textureIdOf(ImTextureID id) {
    const auto* texture = static_cast<const Texture2D*>(id);
    return texture ? texture->id : rlGetTextureIdDefault();
}

// rlgl scissor works in framebuffer pixels from the bottom-left corner.
void setClip(const ImVec4& clip, const ImDrawData& data) {
    const ImVec2 scale = data.FramebufferScale;
    const float left = (clip.x - data.DisplayPos.x) * scale.x;
    const float top = (clip.y - data.DisplayPos.y) * scale.y;
    const float right = (clip.z - data.DisplayPos.x) * scale.x;
    const float bottom = (clip.w - data.DisplayPos.y) * scale.y;
    // Triangles already batched belong to the previous rectangle and must be drawn before it
    // changes.
    rlDrawRenderBatchActive();
    // With a render height of 720 and scale 1, a clip from top 100 to bottom 300 starts at 720 -
    // 300 = 420 and is 200 high.
    rlScissor(static_cast<int>(left), GetRenderHeight() - static_cast<int>(bottom), static_cast<int>(right - left),
              static_cast<int>(bottom - top));
}

void drawTriangles(const ImDrawList& list, const ImDrawCmd& cmd) {
    rlSetTexture(textureIdOf(cmd.GetTexID()));
    rlBegin(RL_TRIANGLES);
    for (unsigned int i = 0; i + 3 <= cmd.ElemCount; i += 3) {
        // Makes room for a whole triangle first, so that a full batch is not flushed in the middle
        // of one.
        rlCheckRenderBatchLimit(3);
        for (unsigned int k = 0; k < 3; ++k) {
            // Indices are relative to the command's VtxOffset, and IdxOffset is where its indices
            // start in the shared buffer.
            const ImDrawVert& v = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i + k)])];
            rlColor4ub(static_cast<unsigned char>(v.col >> IM_COL32_R_SHIFT), static_cast<unsigned char>(v.col >> IM_COL32_G_SHIFT),
                       static_cast<unsigned char>(v.col >> IM_COL32_B_SHIFT), static_cast<unsigned char>(v.col >> IM_COL32_A_SHIFT));
            rlTexCoord2f(v.uv.x, v.uv.y);
            rlVertex2f(v.pos.x, v.pos.y);
        }
    }
    rlEnd();
    rlSetTexture(0);
}

void render(const ImDrawData& data) {
    // Draws what raylib has batched so far, so that ImGui's clipping does not affect it.
    rlDrawRenderBatchActive();
    // ImGui does not keep to one winding order, so culling would drop some of its triangles.
    rlDisableBackfaceCulling();
    rlEnableScissorTest();
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value and not a real function, so it
                // must not be called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
                continue;
            }
            if (cmd.ClipRect.z <= cmd.ClipRect.x || cmd.ClipRect.w <= cmd.ClipRect.y) continue;
            setClip(cmd.ClipRect, data);
            drawTriangles(list, cmd);
        }
    }
    // The last command's triangles are still batched and need the scissor test to be on.
    rlDrawRenderBatchActive();
    rlDisableScissorTest();
    rlEnableBackfaceCulling();
}

}  // namespace

void rlImGuiSetup(bool dark) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    if (dark) {
        ImGui::StyleColorsDark();
    } else {
        ImGui::StyleColorsLight();
    }
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = "kelvaro_raylib";
    io.BackendRendererName = "kelvaro_rlgl";
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    for (const auto& key : keyMap) io.KeyMap[key.imguiKey] = key.raylibKey;
    io.GetClipboardTextFn = getClipboard;
    io.SetClipboardTextFn = setClipboard;
    // Reset here so that a setup after a shutdown does not start from the old session's state.
    lastFocused = true;
    lastCursor = ImGuiMouseCursor_COUNT;
    rlImGuiReloadFonts();
}

// Call this again after changing the fonts in io.Fonts, so that the texture matches the atlas.
void rlImGuiReloadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    if (fontTexture.id != 0) UnloadTexture(fontTexture);
    // The pixels belong to the font atlas; the image only borrows them for the upload and must not
    // be unloaded.
    const Image image{pixels, width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    fontTexture = LoadTextureFromImage(image);
    // Oversampled glyphs are meant to be filtered down.
    SetTextureFilter(fontTexture, TEXTURE_FILTER_BILINEAR);
    io.Fonts->SetTexID(&fontTexture);
}

void rlImGuiBegin() {
    ImGuiIO& io = ImGui::GetIO();
    updateDisplay(io);
    updateMouse(io);
    updateKeyboard(io);
    ImGui::NewFrame();
}

void rlImGuiEnd() {
    ImGui::Render();
    render(*ImGui::GetDrawData());
}

void rlImGuiShutdown() {
    if (fontTexture.id != 0) UnloadTexture(fontTexture);
    // Clearing the handle keeps a later setup from unloading the same texture again.
    fontTexture = {};
    ImGui::DestroyContext();
}
