/*
 * Creates a bear by attaching its components one at a time to a new registry entity. The overload
 * without arguments draws two random coordinates and hands them to the other. Sprite frames must
 * be loaded first.
 */
#include "world/factories.h"

#include <spdlog/spdlog.h>

#include "content/colors.h"
#include "content/content.h"
#include "core/components.h"
#include "services/random.h"
#include "world/world_state.h"

namespace factories {

entt::entity makeBear() {
    const int x = rng::uniformInt(0, worldWidth - 1);
    const int y = rng::uniformInt(0, worldHeight - 1);
    return makeBear(x, y);
}

entt::entity makeBear(int x, int y) {
    constexpr int bearSprite = 1371;
    const auto bear = registry.create();
    registry.emplace<HPComponent>(bear, 100.0f, 100.0f);

    registry.emplace<LocationComponent>(bear);
    // The patch reports the position to update listeners; without a TweenedLocationComponent the
    // bear is drawn there at once rather than gliding.
    registry.patch<LocationComponent>(bear, [&](LocationComponent& lc) {
        lc.x = static_cast<float>(x);
        lc.y = static_cast<float>(y);
    });

    registry.emplace<EntityStateComponent>(bear);
    // The component's first task is marked done, so the bear starts with nothing to finish.
    registry.emplace<AssignedTaskComponent>(bear).taskQueue.front().isCompleted = true;

    registry.emplace<InventoryComponent>(bear);
    registry.emplace<InfoComponent>(bear);
    registry.patch<InfoComponent>(bear, [](InfoComponent& info) {
        info.id = "bear";
        info.name = "Bear";
        info.desc = "A bear.";
    });

    auto& sprite = registry.emplace<SpriteComponentASCII>(bear);
    sprite.spriteNumber = bearSprite;
    sprite.spriteFrame = spriteDrawFrames[bearSprite];
    sprite.fgColor = util::getColor("STEAM_LORDS_PALETTE_77744f");
    sprite.bgColor = util::getColor("STEAM_LORDS_PALETTE_170e19");

    SPDLOG_DEBUG("[ECS] Created bear entity {} at {}, {}", bear, x, y);
    return bear;
}

}  // namespace factories
