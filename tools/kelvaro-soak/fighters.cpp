/*
 * Creates the fighters of a soak run and puts them on the map. Each one is built from its
 * components, with a buckler entity in its inventory, and its position is drawn at random. With
 * path walking on, the tiles come from the largest floor region and are not reused; otherwise they
 * come from the whole world and may repeat. The world must exist before placement, since both ways
 * depend on it.
 */
#include "fighters.h"

#include <string>

#include "content/colors.h"
#include "content/content.h"
#include "core/components.h"
#include "names/name_gen.h"
#include "services/random.h"
#include "tasks/path_walking.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace soak {
namespace {

constexpr int bucklerSprite = 123;

// The buckler is an entity of its own without a location; the fighter's inventory holds only its
// handle.
entt::entity makeBuckler() {
    const auto buckler = registry.create();
    registry.emplace<InfoComponent>(buckler, "buckler", "Buckler", "A small shield.");
    auto& sprite = registry.emplace<SpriteComponentASCII>(buckler);
    sprite.spriteNumber = bucklerSprite;
    sprite.spriteFrame = spriteDrawFrames[bucklerSprite];
    sprite.fgColor = util::getColor("STEAM_LORDS_PALETTE_7c94a1_PALE_BLUE_GREY");
    return buckler;
}

// Emplaced and then patched into place, so the tile hooks list it on its tile.
entt::entity makeFighter(int index, float x, float y) {
    const auto fighter = registry.create();
    registry.emplace<CombatantComponent>(fighter);
    registry.emplace<InfoComponent>(fighter, "fighter" + std::to_string(index), name_gen::generateFullName(),
                                    "A fighter of the soak run.");
    registry.emplace<AnimationQueueComponent>(fighter).defaultAnimation = animationsMap["combatant_default"];
    registry.emplace<LocationComponent>(fighter, x, y);
    registry.patch<LocationComponent>(fighter, [&](LocationComponent& location) {
        location.x = x;
        location.y = y;
    });
    registry.emplace<InventoryComponent>(fighter).items.push_back(makeBuckler());
    registry.emplace<AssignedTaskComponent>(fighter);
    registry.emplace<HPComponent>(fighter);
    registry.emplace<EntityStateComponent>(fighter);
    return fighter;
}

}  // namespace

std::vector<entt::entity> placeFighters(int count) {
    std::vector<entt::entity> fighters;
    if (task_system::pathWalking()) {
        // The cave world: distinct floor tiles of its largest cave.
        auto floor = game::largestFloorRegion();
        // Stops early when the floor runs out, so the result can hold fewer than count fighters.
        for (int i = 0; i < count && !floor.empty(); ++i) {
            const auto index = static_cast<std::size_t>(rng::uniformInt(0, static_cast<int>(floor.size()) - 1));
            fighters.push_back(makeFighter(i, floor[index].x, floor[index].y));
            // Removes the used tile without shifting the rest: with five tiles and index 1, the
            // last tile moves into slot 1 and four remain.
            floor[index] = floor.back();
            floor.pop_back();
        }
        return fighters;
    }
    for (int i = 0; i < count; ++i) {
        // Two separate statements fix the order of the draws; as arguments of one call, x and y
        // could be drawn in either order.
        const int x = rng::uniformInt(0, worldWidth - 1);
        const int y = rng::uniformInt(0, worldHeight - 1);
        fighters.push_back(makeFighter(i, static_cast<float>(x), static_cast<float>(y)));
    }
    return fighters;
}

}  // namespace soak
