#include "ui/input.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <imgui.h>
#include <spdlog/spdlog.h>

#include "core/components.h"
#include "sim/fixed_step.h"
#include "ui/gui_state.h"
#include "ui/log_export.h"
#include "ui/next_fight.h"
#include "ui/replay_windows.h"
#include "ui/view_state.h"
#include "world/tile_map.h"
#include "world/world_state.h"

namespace game {
bool tileDebugWindowOnClickEnabled = false;
bool showTaskWindow = false;
}  // namespace game

namespace input {
namespace {

// World units per frame while a key is held, whatever the zoom: at zoom 2 one step shifts the
// picture by 20 pixels.
constexpr float panStep = 10.0f;
constexpr float zoomStep = 0.1f;
constexpr float minZoom = 0.2f;
constexpr float maxZoom = 5.0f;

// Tile under a screen position; cell size from the tile at (0, 0).
Vector2 tileUnder(Vector2 screenPosition, Vector2& world) {
    // Filled in before the empty-map exit, because callers log the world position even when there
    // is no tile.
    world = GetScreenToWorld2D(screenPosition, camera);
    if (map.empty() || map[0].empty()) return {-1, -1};  // no tiles to measure cells by
    const auto& frame = registry.get<SpriteComponentASCII>(map[0][0]).spriteFrame;
    // With cells 16 wide, world x 40 gives 40 / 16 = 2.5, cut to column 2. The result may lie
    // outside the map, so callers check the bounds before indexing.
    return {std::trunc(world.x / frame.width), std::trunc(world.y / frame.height)};
}

void applyKeyboard(const InputFrame& in) {
    if (in.panUp) camera.target.y -= panStep;
    if (in.panLeft) camera.target.x -= panStep;
    if (in.panDown) camera.target.y += panStep;
    if (in.panRight) camera.target.x += panStep;
    if (in.f10Pressed) {
        debugRenderWindowShowing = !debugRenderWindowShowing;
        SPDLOG_DEBUG("Render debug window {}", debugRenderWindowShowing ? "shown" : "hidden");
    }
    if (in.f7Pressed) {
        game::tileDebugWindowOnClickEnabled = !game::tileDebugWindowOnClickEnabled;
        SPDLOG_DEBUG("tileDebugWindowOnClickEnabled is now {}", game::tileDebugWindowOnClickEnabled);
    }
    if (in.f8Pressed) game::showTaskWindow = !game::showTaskWindow;
    if (in.spacePressed) {
        game::isPaused = !game::isPaused;
        SPDLOG_DEBUG("game::isPaused is now {}", game::isPaused);
    }
    if (in.nextFightPressed) next_fight::start();
    if (in.restartPressed && next_fight::restartEnabled()) next_fight::restart();
    if (in.nextDifferencePressed) gui::jumpToNextDifference();
    if (in.speedKey >= 1 && in.speedKey <= static_cast<int>(std::size(sim::speedChoices))) {
        sim::speedMultiplier = sim::speedChoices[in.speedKey - 1];
        SPDLOG_DEBUG("Simulation speed is now {}x", sim::speedMultiplier);
    }
}

void logCreaturesUnderClick(Vector2 mousePosition) {
    Vector2 world;
    const Vector2 tile = tileUnder(mousePosition, world);
    SPDLOG_DEBUG("left mouse button pressed at ({}, {})", world.x, world.y);
    if (!util::isTileWithinBounds(tile)) return;
    // The map is indexed by column first, then row.
    const auto& tc = registry.get<TileComponent>(map[static_cast<int>(tile.x)][static_cast<int>(tile.y)]);
    for (const auto e : tc.entitiesOnTile) {
        if (const auto* hp = registry.try_get<HPComponent>(e)) {
            SPDLOG_DEBUG("HPComponent found on entity {} with {} HP", e, hp->currentHP);
        }
    }
}

}  // namespace

InputFrame pollInput() {
    const auto& io = ImGui::GetIO();
    InputFrame in;
    in.guiWantsKeyboard = io.WantCaptureKeyboard;
    in.guiWantsMouse = io.WantCaptureMouse;
    const bool ctrl = IsKeyDown(KEY_LEFT_CONTROL) || IsKeyDown(KEY_RIGHT_CONTROL);
    in.panUp = IsKeyDown(KEY_W);
    in.panLeft = IsKeyDown(KEY_A);
    in.panDown = IsKeyDown(KEY_S) && !ctrl;  // Ctrl+S saves the log instead
    in.saveLogPressed = ctrl && IsKeyPressed(KEY_S);
    in.panRight = IsKeyDown(KEY_D);
    in.f10Pressed = IsKeyPressed(KEY_F10);
    in.f7Pressed = IsKeyPressed(KEY_F7);
    in.f8Pressed = IsKeyPressed(KEY_F8);
    in.spacePressed = IsKeyPressed(KEY_SPACE);
    in.nextFightPressed = IsKeyPressed(KEY_N);
    in.restartPressed = IsKeyPressed(KEY_R);
    in.nextDifferencePressed = IsKeyPressed(KEY_J);
    for (int key = 1; key <= static_cast<int>(std::size(sim::speedChoices)); ++key) {
        if (IsKeyPressed(KEY_ZERO + key)) in.speedKey = key;
    }
    in.leftPressed = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    in.rightPressed = IsMouseButtonPressed(MOUSE_BUTTON_RIGHT);
    in.middleHeld = IsMouseButtonDown(MOUSE_BUTTON_MIDDLE);
    in.wheel = GetMouseWheelMove();
    in.mouseDelta = GetMouseDelta();
    in.mousePosition = GetMousePosition();
    return in;
}

void applyInput(const InputFrame& in) {
    // Saving works even while a text box of the GUI has the keyboard.
    if (in.saveLogPressed) gui::saveLogNow();
    if (!in.guiWantsKeyboard) applyKeyboard(in);
    if (in.guiWantsMouse) {
        // A right-click on a GUI window still updates the tile beneath it; zoom, drag and
        // left-click are skipped.
        if (in.rightPressed) cacheRightMouseTileLocationIfValid(in.mousePosition);
        return;
    }
    if (in.wheel != 0) camera.zoom += in.wheel * zoomStep;
    // Runs even when the wheel is still. From 4.95 one notch up gives 5.05, which is cut back to
    // 5.
    camera.zoom = std::clamp(camera.zoom, minZoom, maxZoom);
    if (in.middleHeld) {
        // Moving the camera target against the mouse makes the map follow the hand.
        camera.target.x -= in.mouseDelta.x;
        camera.target.y -= in.mouseDelta.y;
    }
    // Clicks come after pan and zoom, so the tile is found with the camera as this frame leaves
    // it.
    if (in.rightPressed) cacheRightMouseTileLocationIfValid(in.mousePosition);
    if (in.leftPressed) logCreaturesUnderClick(in.mousePosition);
}

void processInput() { applyInput(pollInput()); }

void cacheRightMouseTileLocationIfValid(Vector2 mousePosition) {
    Vector2 world;
    const Vector2 tile = tileUnder(mousePosition, world);
    SPDLOG_DEBUG("right mouse button pressed at ({}, {})", world.x, world.y);
    if (!util::isTileWithinBounds(tile)) {
        // A click outside the map clears the cache, so the tile of an earlier click is not kept.
        resetRightMouseTileLocationCache();
        return;
    }
    SPDLOG_DEBUG("right mouse click - caching tile location at {}, {}", tile.x, tile.y);
    gui::mouseClickTileLocationCache = tile;
}

void cacheRightMouseTileLocationIfValid() { cacheRightMouseTileLocationIfValid(GetMousePosition()); }

void resetRightMouseTileLocationCache() { gui::mouseClickTileLocationCache = {-1, -1}; }

// Works for a drag in any direction: from (50, 20) to (10, 60) gives x 10, y 20, width 40, height
// 40.
Rectangle getMouseDragRectangle() {
    return {std::min(mouseDragStartedCoords.x, mouseDragEndedCoords.x),
            std::min(mouseDragStartedCoords.y, mouseDragEndedCoords.y),
            std::fabs(mouseDragStartedCoords.x - mouseDragEndedCoords.x),
            std::fabs(mouseDragStartedCoords.y - mouseDragEndedCoords.y)};
}

void handleMouseDragReleased() {}

}  // namespace input
