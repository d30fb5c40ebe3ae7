// Input: keyboard and mouse, polled once per main-game frame, turned into camera
// pan and zoom, the pause toggle, the next fight, a replay's next difference, debug toggles and
// right-click tile picking.
#pragma once

#include <raylib.h>

namespace game {
extern bool tileDebugWindowOnClickEnabled;
extern bool showTaskWindow;
}  // namespace game

namespace input {

// One frame of input as read from the window, so the rules can run without one.
struct InputFrame {
    bool guiWantsKeyboard = false;
    bool guiWantsMouse = false;
    bool panUp = false, panLeft = false, panDown = false, panRight = false;
    bool f10Pressed = false, f7Pressed = false, f8Pressed = false, spacePressed = false;
    bool saveLogPressed = false;  // Ctrl+S
    bool nextFightPressed = false;  // N
    bool restartPressed = false;    // R: the current fight again, while the content is watched
    bool nextDifferencePressed = false;  // J, during a replay
    int speedKey = 0;             // 1 to 4: simulation speed 1, 2, 4 or 8 times; 0 none
    bool leftPressed = false, rightPressed = false, middleHeld = false;
    float wheel = 0;
    Vector2 mouseDelta = {0, 0};
    Vector2 mousePosition = {0, 0};
};

InputFrame pollInput();
void applyInput(const InputFrame& frame);

void processInput();
void cacheRightMouseTileLocationIfValid(Vector2 mousePosition);
void cacheRightMouseTileLocationIfValid();
void resetRightMouseTileLocationCache();
Rectangle getMouseDragRectangle();
void handleMouseDragReleased();

}  // namespace input
