// Gliding: every TweenedLocationComponent eases (quintic in-out, milliseconds) from
// where it is drawn to its new position; the camera follows its own tweened entity.
#pragma once

#include <kelvaro_ecs/ecs.hpp>
#include <raylib.h>

struct TweenedLocationComponent;

class LocationTweeningSystem {
public:
    // dt in milliseconds.
    void update(float dt);
    // Starts a new segment from the currently drawn value to the destination.
    void setTweenNewDestination(entt::entity e, double destX, double destY, int duration);
};

extern LocationTweeningSystem locationTweeningSystem;

namespace systems {

// Copies the camera entity's tween into camera.target while the glide runs.
void updateCameraTweening();

}  // namespace systems

namespace tweening {

// The tween's current value; `fallback` for a tween that was never given a destination.
Vector2 currentValue(const TweenedLocationComponent& tween, Vector2 fallback);
bool isRunning(const TweenedLocationComponent& tween);
// Lets a running glide of `entity` start over from `from`, to the same place in the same time.
void restartGlideFrom(entt::entity entity, Vector2 from);

// A creature with a tween glides to its new tile whenever its LocationComponent is patched,
// and every GlideEvent starts its glide. Connecting again keeps one connection each.
void connectGlides();

}  // namespace tweening

namespace graphics {

void centerCameraOnEntity(Camera2D& camera, entt::entity entity, entt::registry& registry);

}  // namespace graphics
