#include "ui/tweening.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/components.h"
#include "services/events.h"
#include "ui/view_state.h"
#include "world/world_state.h"

LocationTweeningSystem locationTweeningSystem;

namespace tweening {

// An empty tween has no duration: tweeny would index its missing points.
Vector2 currentValue(const TweenedLocationComponent& tween, Vector2 fallback) {
    if (tween.locationTween.duration() == 0) return fallback;
    const auto& value = tween.locationTween.peek();
    return {static_cast<float>(value[0]), static_cast<float>(value[1])};
}

bool isRunning(const TweenedLocationComponent& tween) {
    return tween.locationTween.duration() > 0 && tween.locationTween.progress() < 1.0f;
}

void restartGlideFrom(entt::entity entity, Vector2 from) {
    auto* tween = registry.try_get<TweenedLocationComponent>(entity);
    if (tween == nullptr || !isRunning(*tween)) return;
    const auto to = tween->locationTween.peek(1.0f);
    tween->locationTween = tweeny::from(static_cast<double>(from.x), static_cast<double>(from.y))
                               .to(to[0], to[1])
                               .during(tween->locationTween.duration())
                               .via(tweeny::easing::quinticInOut);
    tween->locationTween.step(static_cast<int32_t>(1));
}

namespace {

constexpr int stepGlideMilliseconds = 500;

void glideToNewTile(entt::registry& registry, entt::entity entity) {
    if (!registry.all_of<TweenedLocationComponent>(entity)) return;
    const auto& lc = registry.get<LocationComponent>(entity);
    locationTweeningSystem.setTweenNewDestination(entity, lc.x, lc.y, stepGlideMilliseconds);
}

void startGlide(const event::GlideEvent& glide) {
    if (!registry.all_of<TweenedLocationComponent>(glide.entity)) return;
    locationTweeningSystem.setTweenNewDestination(glide.entity, glide.x, glide.y, glide.milliseconds);
}

}  // namespace

void connectGlides() {
    registry.on_update<LocationComponent>().connect<&glideToNewTile>();
    event::dispatcher.sink<event::GlideEvent>().connect<&startGlide>();
}

}  // namespace tweening

void LocationTweeningSystem::update(float dt) {
    registry.view<TweenedLocationComponent>().each([dt](TweenedLocationComponent& tc) {
        auto& tween = tc.locationTween;
        if (!tweening::isRunning(tc)) return;
        tween.step(static_cast<int32_t>(dt));
        if (tween.progress() == 0.0f) tween.seek(1.0f);
    });
}

void LocationTweeningSystem::setTweenNewDestination(entt::entity e, double destX, double destY, int duration) {
    auto& tc = registry.get<TweenedLocationComponent>(e);
    // A tween that never had a destination starts from the entity's location (the camera glides from (0, 0)).
    const auto* lc = registry.try_get<LocationComponent>(e);
    const Vector2 start = lc ? Vector2{lc->x, lc->y} : Vector2{static_cast<float>(destX), static_cast<float>(destY)};
    const auto from = tweening::currentValue(tc, start);
    // Zero milliseconds would divide by zero inside the tween; one millisecond arrives on the first step.
    const auto milliseconds = static_cast<uint32_t>(std::max(duration, 1));
    tc.locationTween = tweeny::from(static_cast<double>(from.x), static_cast<double>(from.y))
                           .to(destX, destY)
                           .during(milliseconds)
                           .via(tweeny::easing::quinticInOut);
    tc.locationTween.step(static_cast<int32_t>(1));
}

namespace systems {

void updateCameraTweening() {
    static bool gliding = false;
    static Vector2 placed{};  // where the glide last put the camera
    const auto cameraEntity = game::tweenedCameraLocationEntity;
    const auto* tc =
        registry.valid(cameraEntity) ? registry.try_get<TweenedLocationComponent>(cameraEntity) : nullptr;
    const bool running = tc != nullptr && tweening::isRunning(*tc);
    if (running) {
        camera.target = placed = tweening::currentValue(*tc, camera.target);
    } else if (gliding) {
        // A long frame can carry the glide past its end: it still ends where it was going,
        // unless the player has moved the camera meanwhile.
        const bool untouched = camera.target.x == placed.x && camera.target.y == placed.y;
        if (tc != nullptr && untouched) camera.target = tweening::currentValue(*tc, camera.target);
        // Said once, so whoever drives the window knows the view has come to rest.
        SPDLOG_DEBUG("Camera glide finished at ({}, {})", camera.target.x, camera.target.y);
    }
    gliding = running;
}

}  // namespace systems

namespace graphics {

void centerCameraOnEntity(Camera2D& cam, entt::entity entity, entt::registry& reg) {
    const auto& lc = reg.get<LocationComponent>(entity);
    const auto& frame = reg.get<SpriteComponentASCII>(entity).spriteFrame;
    cam.target = {lc.x * frame.width + frame.width / 2, lc.y * frame.height + frame.height / 2};
}

}  // namespace graphics
