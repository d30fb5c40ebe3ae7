/*
 * Steps animationSystem.update by hand and checks which frame an entity shows. An
 * AnimationQueueComponent holds a looping default animation and a queue of one-shots; the queue
 * plays first and the loop waits under it. When the queue is done an optional callback runs, and
 * it can hold the loop back or even destroy its entity. The system works on the global registry,
 * so the fixture clears it after each test. A last test checks the shipped animation file instead
 * of the system.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/content.h"
#include "core/components/graphics.h"
#include "ui/animation_system.h"
#include "world/world_state.h"

namespace {

// Frames are told apart by their sprite number: animation base + frame index.
AnimationObject animation(const std::string& id, int base, std::vector<double> durations) {
    AnimationObject out;
    out.id = id;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        SpriteComponentASCII sprite;
        sprite.spriteNumber = base + static_cast<int>(i);
        // An entry pairs a sprite with its duration in seconds. An empty list of durations gives
        // an animation without frames, which one test needs.
        out.animationList.emplace_back(sprite, durations[i]);
    }
    return out;
}

// Picks the queue's current animation, or the default when the queue is empty. The chosen
// animation must have a frame and the index must be in range, so tests of frameless loops read
// currentAnimIndex instead.
int shownSprite(const AnimationQueueComponent& q) {
    const auto& a = q.animationQueue.empty() ? q.defaultAnimation
                                             : q.animationQueue[static_cast<std::size_t>(q.currentAnimationIndex)];
    return a.animationList[a.currentAnimIndex].first.spriteNumber;
}

class SpriteAnimation : public ::testing::Test {
protected:
    void TearDown() override { registry.clear(); }

    // The new entity is also stored in the fixture's field, replacing the one before it, so a test
    // with two entities has to save the first.
    AnimationQueueComponent& animated(AnimationObject loop) {
        entity = registry.create();
        auto& q = registry.emplace<AnimationQueueComponent>(entity);
        q.defaultAnimation = std::move(loop);
        return q;
    }

    entt::entity entity = entt::null;
};

TEST_F(SpriteAnimation, TheDefaultLoopStepsOnceTimeExceedsTheFrameAndWraps) {
    auto& q = animated(animation("loop", 10, {0.5, 0.25}));
    // A frame ends when the elapsed time exceeds its duration, not when it equals it: 0.5 stays on
    // sprite 10 and 0.51 moves to 11. The time then restarts at 0, so 0.25 stays on 11 and 0.26
    // wraps to 10. Even 5 seconds advance just one frame.
    const std::pair<float, int> steps[] = {{0.5f, 10}, {0.01f, 11}, {0.25f, 11}, {0.01f, 10}, {5.0f, 11}};
    for (const auto& [delta, sprite] : steps) {
        animationSystem.update(delta);
        EXPECT_EQ(shownSprite(q), sprite) << "after " << delta;
    }
    EXPECT_DOUBLE_EQ(q.defaultAnimation.currentElapsedTime, 0.0) << "surplus time is dropped";
}

TEST_F(SpriteAnimation, AZeroLengthFrameWaitsForSomeTimeToPass) {
    auto& q = animated(animation("loop", 10, {0.0, 1.0}));
    // 0 does not exceed 0, so an update without elapsed time leaves even a zero-length frame in
    // place.
    animationSystem.update(0.0f);
    EXPECT_EQ(shownSprite(q), 10);
    animationSystem.update(0.001f);
    EXPECT_EQ(shownSprite(q), 11);
}

TEST_F(SpriteAnimation, AOneFrameLoopStaysOnItsFrame) {
    auto& q = animated(animation("still", 7, {0.1}));
    for (int i = 0; i < 3; ++i) animationSystem.update(0.2f);
    EXPECT_EQ(q.defaultAnimation.currentAnimIndex, 0u);
}

TEST_F(SpriteAnimation, QueuedOneShotsPlayInOrderThenTheLoopResumesWhereItWas) {
    auto& q = animated(animation("loop", 10, {1.0, 1.0}));
    // Parks the loop on its second frame, so that resuming can be told apart from restarting.
    q.defaultAnimation.currentAnimIndex = 1;
    q.animationQueue.push_back(animation("first", 20, {0.1, 0.1}));
    auto second = animation("second", 30, {0.2});
    second.currentAnimIndex = 0;
    second.currentElapsedTime = 0.19;  // a stale position must not shorten its first frame
    q.animationQueue.push_back(second);
    int completions = 0;
    q.onAnimationQueueCompleteCallback = [&completions] { ++completions; };
    q.useCallbackOnAnimationQueueComplete = true;

    // Update 1 passes the first 0.1 frame and shows 21. Update 2 ends that animation and starts
    // the second at 30. Update 3 brings it to 0.15 of 0.2 seconds, so it stays; a fourth would
    // make 0.3 and end the queue.
    const int expected[] = {21, 30, 30};
    for (int i = 0; i < 3; ++i) {
        animationSystem.update(0.15f);
        EXPECT_EQ(shownSprite(q), expected[i]) << "update " << i;
        EXPECT_EQ(completions, 0);
    }
    // Index 1 still works because played animations stay in the queue until the last one ends. The
    // cast matches the float delta widened to double, which is not exactly 0.15.
    EXPECT_DOUBLE_EQ(q.animationQueue[1].currentElapsedTime, static_cast<double>(0.15f)) << "restarted at 0";
    animationSystem.update(0.15f);
    EXPECT_TRUE(q.animationQueue.empty());
    EXPECT_EQ(q.currentAnimationIndex, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(shownSprite(q), 11);
    EXPECT_DOUBLE_EQ(q.defaultAnimation.currentElapsedTime, 0.0) << "the loop did not run under the queue";
}

TEST_F(SpriteAnimation, WithAnEmptyQueueASetCallbackRunsEveryUpdateAndHoldsTheLoop) {
    auto& q = animated(animation("loop", 10, {0.1, 0.1}));
    int calls = 0;
    q.onAnimationQueueCompleteCallback = [&calls] { ++calls; };
    q.useCallbackOnAnimationQueueComplete = true;
    for (int i = 0; i < 3; ++i) animationSystem.update(0.5f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(q.defaultAnimation.currentAnimIndex, 0u);

    q.useCallbackOnAnimationQueueComplete = false;
    animationSystem.update(0.5f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(q.defaultAnimation.currentAnimIndex, 1u) << "without the flag the loop plays";

    q.useCallbackOnAnimationQueueComplete = true;
    // Calling an empty std::function throws, so the flag alone must not be enough to trigger the
    // call.
    q.onAnimationQueueCompleteCallback = nullptr;
    animationSystem.update(0.5f);
    EXPECT_EQ(q.defaultAnimation.currentAnimIndex, 0u) << "a flag without a callback lets the loop play";
}

TEST_F(SpriteAnimation, ACallbackMayDestroyItsOwnEntity) {
    auto& q = animated(animation("loop", 10, {0.1}));
    // The zero-length frame ends within one update, so the queue completes and the callback runs
    // at once.
    q.animationQueue.push_back(animation("once", 20, {0.0}));
    const auto self = entity;
    bool called = false;
    q.onAnimationQueueCompleteCallback = [self, &called] {
        // Destroying the entity also destroys the component that stores this callback, so the
        // system must not touch the component afterwards. The reference q dangles from here on,
        // which is why the checks use the copied handle.
        registry.destroy(self);
        called = true;
    };
    q.useCallbackOnAnimationQueueComplete = true;
    animationSystem.update(0.1f);
    EXPECT_TRUE(called);
    EXPECT_FALSE(registry.valid(self));
}

TEST_F(SpriteAnimation, AnimationsWithoutFramesNeitherLoopNorBlockTheQueue) {
    auto& q = animated(animation("empty", 0, {}));
    animationSystem.update(1.0f);
    EXPECT_EQ(q.defaultAnimation.currentAnimIndex, 0u);

    q.animationQueue.push_back(animation("empty once", 0, {}));
    q.animationQueue.push_back(animation("once", 40, {0.5}));
    q.currentAnimationIndex = 5;  // out of range: starts over at the first
    // One update corrects the index to 0, passes over the frameless animation and lands on the
    // next. 0.1 is below 0.5, so sprite 40 is still showing.
    animationSystem.update(0.1f);
    EXPECT_EQ(q.currentAnimationIndex, 1);
    EXPECT_EQ(shownSprite(q), 40);
}

TEST_F(SpriteAnimation, EveryAnimatedEntityAdvancesInOneUpdate) {
    animated(animation("a", 10, {0.1, 0.1}));
    const auto firstEntity = entity;
    animated(animation("b", 20, {0.1, 0.1}));
    animationSystem.update(0.2f);
    // Both components are fetched anew through their entities, so no reference has to outlive the
    // creation of the second one.
    EXPECT_EQ(shownSprite(registry.get<AnimationQueueComponent>(firstEntity)), 11);
    EXPECT_EQ(shownSprite(registry.get<AnimationQueueComponent>(entity)), 21);
}

TEST(AnimationContent, EveryAnimationTheGameNamesHasDrawableFrames) {
    const auto animations = init::readJSONFile("assets/graphics/animations.json");
    // NONE is accepted besides the names listed in colors.json.
    std::set<std::string> colours{"NONE"};
    for (const auto& colour : init::readJSONFile("assets/raws/en/colors.json")) {
        colours.insert(colour.at("name").get<std::string>());
    }
    for (const char* name : {"combatant_default", "noncombatant_default", "combatant_dead", "combatant_confused",
                             "combatant_paralyzed", "combatant_vomiting", "combatant_flying",
                             "combatant_unable_to_breathe", "combatant_unconscious", "combatant_stunned"}) {
        // Adds the animation's name to any failure inside the loop body.
        SCOPED_TRACE(name);
        ASSERT_TRUE(animations.contains(name));
        const auto& frames = animations.at(name).at("frames");
        ASSERT_FALSE(frames.empty());
        for (const auto& frame : frames) {
            const auto cell = frame.at("sprite_number").get<int>();
            EXPECT_TRUE(cell >= 0 && cell <= 255) << cell;
            EXPECT_TRUE(colours.count(frame.at("fg_color").get<std::string>())) << frame.dump();
            EXPECT_TRUE(colours.count(frame.at("bg_color").get<std::string>())) << frame.dump();
            // A zero duration would make a frame pass at the next update with any elapsed time.
            EXPECT_GT(frame.at("duration_seconds").get<double>(), 0.0);
        }
    }
}

}  // namespace
