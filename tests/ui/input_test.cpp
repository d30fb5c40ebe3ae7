/*
 * Drives input::applyInput with hand-filled InputFrame values, so no window, keyboard or mouse is
 * needed. The results are read from globals: the camera, the pause flag, the speed multiplier and
 * the cached tile of the last right click. The fixture resets the camera, pause flag and tile
 * cache before each of its tests and supplies a 10 by 10 world; the test for a missing map does
 * without the fixture and sets up its own camera.
 */
#include <gtest/gtest.h>

#include <utility>

#include "support/log_recorder.h"
#include "support/small_world.h"
#include "sim/fixed_step.h"
#include "ui/gui_state.h"
#include "ui/input.h"
#include "ui/view_state.h"
#include "world/world_state.h"

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        camera = Camera2D{};
        // A value-initialised Camera2D has zoom 0. With zoom 1 and target and offset at zero,
        // screen and world coordinates are the same, which the expected numbers rely on.
        camera.zoom = 1.0f;
        game::isPaused = false;
        gui::mouseClickTileLocationCache = {-1, -1};
    }
    testsupport::SmallWorld world{10, 10};
};

TEST_F(Input, PanKeysAreIndependentAndIgnoredWhileTheGuiTypes) {
    input::InputFrame frame;
    frame.panUp = frame.panRight = true;
    input::applyInput(frame);
    // Both keys act in the same frame, 10 units each; up is negative y.
    EXPECT_FLOAT_EQ(camera.target.x, 10.0f);
    EXPECT_FLOAT_EQ(camera.target.y, -10.0f);
    // The pan keys stay set, so a target that remains at 10 shows they were ignored and not merely
    // released.
    frame.guiWantsKeyboard = true;
    frame.spacePressed = true;
    input::applyInput(frame);
    EXPECT_FLOAT_EQ(camera.target.x, 10.0f);
    EXPECT_FALSE(game::isPaused);
}

TEST_F(Input, SpaceTogglesPauseOnEachPress) {
    input::InputFrame frame;
    frame.spacePressed = true;
    input::applyInput(frame);
    EXPECT_TRUE(game::isPaused);
    // The same frame applied again counts as a second press, so the pause flag flips back.
    input::applyInput(frame);
    EXPECT_FALSE(game::isPaused);
}

TEST_F(Input, SpeedKeysPickOneTwoFourOrEightTimesUnlessTheGuiTypes) {
    input::InputFrame frame;
    // Key n gives 2 to the power n - 1, so key 4 gives 8. Keys 5 and 0 come after key 1 because
    // they must leave the speed at 1.
    for (const auto& [key, speed] : {std::pair{4, 8}, {2, 2}, {3, 4}, {1, 1}, {5, 1}, {0, 1}}) {
        frame.speedKey = key;
        input::applyInput(frame);
        EXPECT_EQ(sim::speedMultiplier, speed) << "key " << key;
    }
    frame.speedKey = 4;
    frame.guiWantsKeyboard = true;
    input::applyInput(frame);
    EXPECT_EQ(sim::speedMultiplier, 1);
}

TEST_F(Input, ZoomStaysWithinItsRangeAndTheGuiKeepsTheWheel) {
    input::InputFrame frame;
    // Far more wheel than the range allows, so the zoom must stop at its limits, 5 and 0.2.
    frame.wheel = 100;
    input::applyInput(frame);
    EXPECT_FLOAT_EQ(camera.zoom, 5.0f);
    frame.wheel = -100;
    input::applyInput(frame);
    EXPECT_FLOAT_EQ(camera.zoom, 0.2f);
    frame.wheel = 3;
    frame.guiWantsMouse = true;
    input::applyInput(frame);
    EXPECT_FLOAT_EQ(camera.zoom, 0.2f);
}

TEST_F(Input, RightClickCachesTheTileEvenOverTheGuiAndResetsOutsideTheMap) {
    input::InputFrame frame;
    frame.rightPressed = true;
    frame.guiWantsMouse = true;
    frame.mousePosition = {45, 65};
    input::applyInput(frame);
    EXPECT_FLOAT_EQ(gui::mouseClickTileLocationCache.x, 2.0f);
    EXPECT_FLOAT_EQ(gui::mouseClickTileLocationCache.y, 3.0f);
    frame.mousePosition = {-5, 10};  // less than a cell left of the origin truncates to column 0
    input::applyInput(frame);
    EXPECT_FLOAT_EQ(gui::mouseClickTileLocationCache.x, 0.0f);
    // Only x is outside the map, yet both coordinates become -1, so a half-valid tile is never
    // cached.
    frame.mousePosition = {5000, 10};
    input::applyInput(frame);
    EXPECT_FLOAT_EQ(gui::mouseClickTileLocationCache.x, -1.0f);
    EXPECT_FLOAT_EQ(gui::mouseClickTileLocationCache.y, -1.0f);
}

TEST(InputWithoutMap, ClicksAreLoggedAndTheRightClickCacheResetWhenThereIsNoMap) {
    camera = Camera2D{};
    camera.zoom = 1.0f;
    // Starts from a valid-looking tile, so that -1 afterwards proves a reset.
    gui::mouseClickTileLocationCache = {3, 4};
    testsupport::LogRecorder log;
    input::InputFrame frame;
    frame.leftPressed = true;
    frame.rightPressed = true;
    frame.mousePosition = {45, 65};
    input::applyInput(frame);
    EXPECT_GE(log.find("right mouse button pressed at (45, 65)"), 0);
    EXPECT_GE(log.find("left mouse button pressed at (45, 65)"), 0);
    EXPECT_FLOAT_EQ(gui::mouseClickTileLocationCache.x, -1.0f);
    EXPECT_FLOAT_EQ(gui::mouseClickTileLocationCache.y, -1.0f);
}

TEST_F(Input, MiddleDragPansAgainstTheMouse) {
    input::InputFrame frame;
    frame.middleHeld = true;
    // The target moves by the negated mouse movement, (3, -4) to (-3, 4), so the map follows the
    // hand.
    frame.mouseDelta = {3, -4};
    input::applyInput(frame);
    EXPECT_FLOAT_EQ(camera.target.x, -3.0f);
    EXPECT_FLOAT_EQ(camera.target.y, 4.0f);
}

}  // namespace
