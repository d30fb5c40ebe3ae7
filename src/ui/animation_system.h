// Sprite animation: every animated entity loops its default animation, or plays its
// queued one-shots in order and then returns to the loop.
#pragma once

class AnimationSystem {
public:
    // delta: frame time in seconds; runs every frame, also while the game is paused.
    void update(float delta);
};

extern AnimationSystem animationSystem;
