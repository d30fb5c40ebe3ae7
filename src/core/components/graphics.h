// What a creature or tile looks like: a glyph, its named animations and its glide.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <tweeny/tweeny.h>

#include "core/raylib_types.h"

// The one-byte fields last, so a tile's sprite takes no padding.
struct SpriteComponentASCII {
    Rectangle spriteFrame = {0, 0, 0, 0};
    int spriteNumber = 0;
    int codepoint_UTF16 = 0;
    Color fgColor = {255, 255, 255, 255};
    Color bgColor = {0, 0, 0, 255};
    char charCP437 = ' ';
    bool noBackgroundColor = false;
    bool noForegroundColor = false;  // draw the atlas glyph untinted
};

struct AnimationObject {
    std::string id;
    unsigned int currentAnimIndex = 0;
    double currentElapsedTime = 0.0;
    std::vector<std::pair<SpriteComponentASCII, double>> animationList;  // frame, seconds
};

struct AnimationQueueComponent {
    AnimationObject defaultAnimation;
    std::vector<AnimationObject> animationQueue;
    std::map<int, std::string> fgColorOverwriteMap;
    int currentAnimationIndex = 0;
    std::function<void()> onAnimationQueueCompleteCallback;
    bool useCallbackOnAnimationQueueComplete = false;
};

struct TweenedLocationComponent {
    tweeny::tween<double, double> locationTween;
};
