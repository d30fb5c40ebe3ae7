#include "ui/animation_system.h"

#include "core/components/graphics.h"
#include "world/world_state.h"

AnimationSystem animationSystem;

// At most one frame step per entity per update, and time beyond a frame's duration is
// dropped, so every frame is shown for at least one rendered frame. An animation
// without frames cannot be shown: as the loop it stands still, queued it ends at once.
namespace {

bool frameIsOver(const AnimationObject& animation) {
    return animation.currentElapsedTime > animation.animationList[animation.currentAnimIndex].second;
}

void advanceDefault(AnimationObject& animation, float delta) {
    if (animation.animationList.empty()) return;
    animation.currentElapsedTime += delta;
    if (animation.currentAnimIndex >= animation.animationList.size() || frameIsOver(animation)) {
        animation.currentAnimIndex = (animation.currentAnimIndex + 1) % animation.animationList.size();
        animation.currentElapsedTime = 0;
    }
}

void notifyQueueComplete(const AnimationQueueComponent& queue) {
    if (!queue.useCallbackOnAnimationQueueComplete || !queue.onAnimationQueueCompleteCallback) return;
    // A copy, because the callback may destroy the entity and with it the component.
    const auto callback = queue.onAnimationQueueCompleteCallback;
    callback();
}

void advanceQueue(AnimationQueueComponent& queue, float delta) {
    if (queue.currentAnimationIndex < 0 ||
        static_cast<std::size_t>(queue.currentAnimationIndex) >= queue.animationQueue.size()) {
        queue.currentAnimationIndex = 0;
    }
    auto& animation = queue.animationQueue[static_cast<std::size_t>(queue.currentAnimationIndex)];
    animation.currentElapsedTime += delta;
    const bool playable = animation.currentAnimIndex < animation.animationList.size();
    if (playable && !frameIsOver(animation)) return;
    if (playable && animation.currentAnimIndex + 1 < animation.animationList.size()) {
        ++animation.currentAnimIndex;
        animation.currentElapsedTime = 0;
    } else if (static_cast<std::size_t>(queue.currentAnimationIndex) + 1 < queue.animationQueue.size()) {
        auto& next = queue.animationQueue[static_cast<std::size_t>(++queue.currentAnimationIndex)];
        next.currentAnimIndex = 0;
        next.currentElapsedTime = 0;
    } else {
        queue.animationQueue.clear();
        queue.currentAnimationIndex = 0;
        notifyQueueComplete(queue);
    }
}

}  // namespace

void AnimationSystem::update(float delta) {
    registry.view<AnimationQueueComponent>().each([delta](AnimationQueueComponent& queue) {
        if (queue.animationQueue.empty()) {
            if (queue.useCallbackOnAnimationQueueComplete && queue.onAnimationQueueCompleteCallback) {
                notifyQueueComplete(queue);
            } else {
                advanceDefault(queue.defaultAnimation, delta);
            }
        } else {
            advanceQueue(queue, delta);
        }
    });
}
