#include <gtest/gtest.h>

#include "core/components.h"
#include "services/events.h"
#include "support/small_world.h"
#include "support/starting_population.h"
#include "ui/tweening.h"
#include "ui/view_state.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace {

using testsupport::SmallWorld;
using testsupport::StartingPopulation;

// A creature that glides: the tweens follow its LocationComponent once connected.
entt::entity glider(float x, float y) {
    tweening::connectGlides();
    const auto e = SmallWorld::place(x, y);
    registry.emplace<TweenedLocationComponent>(e);
    // A destination reached in zero milliseconds gives the tween a value at the starting tile.
    // Without it the tween is empty and reads as the fallback.
    locationTweeningSystem.setTweenNewDestination(e, x, y, 0);
    return e;
}

// The fallback of -99 lies outside every world used here, so a tween without a value is easy to
// spot.
Vector2 drawn(entt::entity e) { return tweening::currentValue(registry.get<TweenedLocationComponent>(e), {-99, -99}); }

TEST(Tweening, AMoveGlidesForHalfASecondWithEasing) {
    SmallWorld world{10, 10};
    const auto e = glider(2, 2);
    // patch tells the registry's listeners about the change, which starts the glide; writing to
    // the field directly would not.
    registry.patch<LocationComponent>(e, [](LocationComponent& lc) { lc.x = 3; });
    EXPECT_NEAR(drawn(e).x, 2.0f, 1e-3f) << "starts where it is drawn";
    locationTweeningSystem.update(249.0f);
    EXPECT_NEAR(drawn(e).x, 2.5f, 1e-3f) << "quintic in-out is half-way at half time";
    locationTweeningSystem.update(16.67f);  // a 60 fps frame advances 16 whole milliseconds
    // The expected 266 is 249 + 16 + 1: the tween is one millisecond ahead from its start. That is
    // also why 249, and not 250, is half-way through 500.
    EXPECT_NEAR(registry.get<TweenedLocationComponent>(e).locationTween.progress(), 266.0f / 500.0f, 1e-4f);
    // Far more than the time left; the value must stop at the destination and not overshoot it.
    locationTweeningSystem.update(1000.0f);
    EXPECT_FLOAT_EQ(drawn(e).x, 3.0f);
    EXPECT_FALSE(tweening::isRunning(registry.get<TweenedLocationComponent>(e)));
}

TEST(Tweening, RetargetingMidGlideStartsFromTheDrawnValue) {
    SmallWorld world{10, 10};
    const auto e = glider(0, 0);
    registry.patch<LocationComponent>(e, [](LocationComponent& lc) { lc.x = 4; });
    locationTweeningSystem.update(249.0f);
    const float halfway = drawn(e).x;
    // Only y changes, but the new glide covers both axes: x goes on to 4 from where it was drawn,
    // in a fresh 500 milliseconds.
    registry.patch<LocationComponent>(e, [](LocationComponent& lc) { lc.y = 4; });
    EXPECT_NEAR(drawn(e).x, halfway, 1e-3f);
    locationTweeningSystem.update(500.0f);
    EXPECT_FLOAT_EQ(drawn(e).x, 4.0f);
    EXPECT_FLOAT_EQ(drawn(e).y, 4.0f);
}

TEST(Tweening, SubMillisecondFramesAndZeroDurations) {
    SmallWorld world{4, 4};
    const auto e = glider(1, 1);
    locationTweeningSystem.setTweenNewDestination(e, 3, 3, 0);
    EXPECT_FLOAT_EQ(drawn(e).x, 3.0f) << "zero milliseconds arrives at once";
    locationTweeningSystem.setTweenNewDestination(e, 1, 1, 500);
    const float before = registry.get<TweenedLocationComponent>(e).locationTween.progress();
    // Less than a whole millisecond is cut to zero, so the progress does not change.
    locationTweeningSystem.update(0.9f);
    EXPECT_FLOAT_EQ(registry.get<TweenedLocationComponent>(e).locationTween.progress(), before);
}

TEST(Tweening, AnEmptyTweenIsLeftAloneAndReadsAsTheFallback) {
    SmallWorld world{4, 4};
    const auto e = registry.create();
    registry.emplace<TweenedLocationComponent>(e);
    // The component exists but never got a destination, and update has to pass over it.
    locationTweeningSystem.update(16.0f);
    EXPECT_FLOAT_EQ(drawn(e).x, -99.0f);
}

TEST(Tweening, AGlideEventStartsTheEntitysGlideAndSkipsAnEntityWithoutATween) {
    SmallWorld world{10, 10};
    tweening::connectGlides();
    const auto focus = registry.create();
    registry.emplace<LocationComponent>(focus);
    registry.emplace<TweenedLocationComponent>(focus);
    const auto plain = registry.create();
    event::dispatcher.trigger(event::GlideEvent{focus, 450, 430, 2000});
    // The event must neither fail on an entity without a tween nor add one to it.
    event::dispatcher.trigger(event::GlideEvent{plain, 1, 1, 10});
    const auto& tween = registry.get<TweenedLocationComponent>(focus).locationTween;
    EXPECT_EQ(tween.duration(), 2000u);
    // peek(1.0f) reads the end of the tween without moving it on; index 0 is x and index 1 is y.
    EXPECT_DOUBLE_EQ(tween.peek(1.0f)[0], 450.0);
    EXPECT_DOUBLE_EQ(tween.peek(1.0f)[1], 430.0);
    EXPECT_FALSE(registry.all_of<TweenedLocationComponent>(plain));
}

// The camera's focus entity gliding to (450, 430) over two seconds.
class CameraGlide : public ::testing::Test {
protected:
    void SetUp() override {
        game::tweenedCameraLocationEntity = registry.create();
        registry.emplace<LocationComponent>(game::tweenedCameraLocationEntity);
        registry.emplace<TweenedLocationComponent>(game::tweenedCameraLocationEntity);
        camera.target = {0, 0};
        locationTweeningSystem.setTweenNewDestination(game::tweenedCameraLocationEntity, 450, 430, 2000);
    }
    // The focus entity is global, and its id must not be used once this world is gone.
    void TearDown() override { game::tweenedCameraLocationEntity = entt::null; }

    SmallWorld world_{4, 4};
};

TEST_F(CameraGlide, FollowsTheFocusEntityOnlyWhileItsTweenRuns) {
    locationTweeningSystem.update(1000.0f);
    systems::updateCameraTweening();
    // 225 is half of 450. Quintic easing is steepest in the middle, about 5 * 450 / 2000 = 1.1
    // units a millisecond, so the one millisecond ahead needs the tolerance of 2.
    EXPECT_NEAR(camera.target.x, 225.0f, 2.0f) << "half-way, one millisecond on";
    locationTweeningSystem.update(1000.0f);
    camera.target = {7, 7};  // the player pans once the glide has ended
    systems::updateCameraTweening();
    EXPECT_FLOAT_EQ(camera.target.x, 7.0f);
}

TEST_F(CameraGlide, ALongFrameOverTheEndStillLeavesTheCameraAtTheDestination) {
    // The frames add up to 2500 milliseconds, so the second one passes the end at 2000 before the
    // camera is updated. The camera must still receive the last value.
    for (const float frame : {700.0f, 1800.0f}) {  // a busy machine's frames
        locationTweeningSystem.update(frame);
        systems::updateCameraTweening();
    }
    EXPECT_FLOAT_EQ(camera.target.x, 450.0f);
    EXPECT_FLOAT_EQ(camera.target.y, 430.0f);
}

TEST_F(StartingPopulation, CreaturesGlideFromTheirStartingTileOnTheirFirstStep) {
    tweening::connectGlides();  // the game's tweens, which follow every LocationComponent patch
    game::init();
    const auto fighter = game::combatant2;
    moveTo(fighter, 23, 24);
    auto& tween = registry.get<TweenedLocationComponent>(fighter).locationTween;
    EXPECT_EQ(tween.duration(), 500u);
    const auto start = tween.peek(0.0f);
    EXPECT_DOUBLE_EQ(start[0], 22.0);
    EXPECT_DOUBLE_EQ(start[1], 25.0);
    const auto end = tween.peek(1.0f);
    EXPECT_DOUBLE_EQ(end[0], 23.0);
    EXPECT_DOUBLE_EQ(end[1], 24.0);
}

}  // namespace
