// Dear ImGui on raylib: feeds raylib's mouse, keyboard, text input, window size and frame
// time to ImGui and renders ImGui's draw lists through rlgl. Needs an open raylib window.
#pragma once

// Creates the ImGui context with the dark or light style and uploads the font atlas.
void rlImGuiSetup(bool dark);
// Starts an ImGui frame; call between BeginDrawing and EndDrawing.
void rlImGuiBegin();
// Ends the frame and draws it on top of what raylib has drawn so far.
void rlImGuiEnd();
// Rebuilds the font atlas and uploads it again; call after adding fonts.
void rlImGuiReloadFonts();
void rlImGuiShutdown();
