// What the window shows and how: the camera, the glyph atlas, the viewport texture, fonts
// and the mouse-drag state of the input.
#pragma once

#include <raylib.h>

struct ImFont;

extern Camera2D camera;
extern Texture2D spriteAtlas;
extern RenderTexture2D gameWorldViewPort;

extern bool debugRenderWindowShowing;
extern bool isMouseDragStarted;
extern Vector2 mouseDragStartedCoords;
extern Vector2 mouseDragEndedCoords;

extern ImFont* uiFont12;
extern Font font;
