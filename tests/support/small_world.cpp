/*
 * Builds the grid in a fixed order: old state is cleared, the ECS is set up, the tile entities are
 * created, and then each one gets its components. Further entities are added with place.
 */
#include "support/small_world.h"

#include "core/components.h"
#include "world/tile_map.h"
#include "world/world_state.h"
#include "worldgen/world_generation.h"

namespace testsupport {

SmallWorld::SmallWorld(int width, int height) {
    map.clear();
    registry.clear();
    init::initECS();
    worldWidth = width;
    worldHeight = height;
    worldgen::createTileGrid(width, height);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const auto e = map[x][y];
            registry.emplace<TileComponent>(e).tileID = "TEST_FLOOR";
            registry.emplace<SpriteComponentASCII>(e).spriteFrame = {0, 0, 20, 20};
            // These writes go straight to the component and raise no update signal, unlike the
            // patch in place.
            auto& lc = registry.emplace<LocationComponent>(e);
            lc.x = static_cast<float>(x);
            lc.y = static_cast<float>(y);
        }
    }
}

SmallWorld::~SmallWorld() {
    map.clear();
    registry.clear();
    worldWidth = 0;
    worldHeight = 0;
}

entt::entity SmallWorld::place(float x, float y) {
    const auto e = registry.create();
    registry.emplace<LocationComponent>(e);
    registry.patch<LocationComponent>(e, [&](LocationComponent& lc) {
        lc.x = x;
        lc.y = y;
    });
    return e;
}

// Indexed column first, as in the constructor; x must be below the width and y below the height.
entt::entity SmallWorld::tile(int x, int y) { return map[x][y]; }

}  // namespace testsupport
