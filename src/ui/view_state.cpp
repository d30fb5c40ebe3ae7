/*
 * Defines the shared view variables; textures and fonts stay empty until something loads them.
 */
#include "ui/view_state.h"

Camera2D camera = {};
Texture2D spriteAtlas = {};
RenderTexture2D gameWorldViewPort = {};

bool debugRenderWindowShowing = false;
bool isMouseDragStarted = false;
Vector2 mouseDragStartedCoords = {-1, -1};
Vector2 mouseDragEndedCoords = {-1, -1};

ImFont* uiFont12 = nullptr;
Font font = {};
