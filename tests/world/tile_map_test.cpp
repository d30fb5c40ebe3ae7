/*
 * Checks that the per-tile entity lists follow each entity's LocationComponent in the global
 * registry. The tests build a SmallWorld grid, change a location through registry.patch or remove
 * it, and read the lists back from the tile entity of the expected cell. Two closing tests cover
 * the bounds and distance helpers.
 */
#include <gtest/gtest.h>

#include "core/components.h"
#include "support/small_world.h"
#include "world/tile_map.h"
#include "world/world_state.h"

namespace {

using testsupport::SmallWorld;
using List = std::vector<entt::entity>;

const List& onTile(int x, int y) { return registry.get<TileComponent>(SmallWorld::tile(x, y)).entitiesOnTile; }
const List& liquidsOn(int x, int y) { return registry.get<TileComponent>(SmallWorld::tile(x, y)).liquidsOnTile; }

// Uses patch because it raises the registry's update signal; writing through a plain reference
// would raise none, and the lists would stay as they were.
void moveTo(entt::entity e, float x, float y) {
    registry.patch<LocationComponent>(e, [&](LocationComponent& lc) {
        lc.x = x;
        lc.y = y;
    });
}

TEST(TileMap, EmplaceAloneListsNothingAndThePatchListsOnTheTruncatedCell) {
    SmallWorld world{10, 10};
    const auto e = registry.create();
    registry.emplace<LocationComponent>(e, 2.0f, 2.0f);
    EXPECT_TRUE(onTile(2, 2).empty());
    // Dropping the fractions of 3.9 and 0.2 gives cell (3, 0), where rounding would give (4, 0).
    // The prev fields keep the fractions.
    moveTo(e, 3.9f, 0.2f);
    EXPECT_EQ(onTile(3, 0), List{e});
    const auto& lc = registry.get<LocationComponent>(e);
    EXPECT_EQ(lc.prevX, 3.9f);
    EXPECT_EQ(lc.prevY, 0.2f);
}

TEST(TileMap, EachMoveListsTheEntityExactlyOnceOnItsNewTile) {
    SmallWorld world{10, 10};
    const auto a = SmallWorld::place(1, 1);
    const auto b = SmallWorld::place(1, 1);
    EXPECT_EQ(onTile(1, 1), (List{a, b}));
    moveTo(a, 1, 1);  // a patch in place moves the entity to the end of its tile's list
    EXPECT_EQ(onTile(1, 1), (List{b, a}));
    moveTo(a, 5, 7);
    EXPECT_EQ(onTile(1, 1), List{b});
    EXPECT_EQ(onTile(5, 7), List{a});
    moveTo(a, -1, 4);  // off the map: listed nowhere
    EXPECT_TRUE(onTile(5, 7).empty());
    moveTo(a, 2, 2);
    EXPECT_EQ(onTile(2, 2), List{a});
}

TEST(TileMap, BloodGoesToTheLiquidListOnly) {
    SmallWorld world{4, 4};
    const auto blood = registry.create();
    registry.emplace<BloodComponent>(blood);
    registry.emplace<LocationComponent>(blood);
    moveTo(blood, 2, 3);
    EXPECT_EQ(liquidsOn(2, 3), List{blood});
    EXPECT_TRUE(onTile(2, 3).empty());
    registry.destroy(blood);
    EXPECT_TRUE(liquidsOn(2, 3).empty());
}

TEST(TileMap, RemovingALocationUnlistsTheEntityAndOffMapRemovalChangesNothing) {
    SmallWorld world{4, 4};
    const auto e = SmallWorld::place(1, 2);
    registry.remove<LocationComponent>(e);
    EXPECT_TRUE(onTile(1, 2).empty());
    // The second entity sits on (0, 0) so that a removal mistaking -1 for 0 and dropping an entry
    // there would be noticed.
    const auto outside = SmallWorld::place(-1, -1);
    const auto inside = SmallWorld::place(0, 0);
    registry.remove<LocationComponent>(outside);
    EXPECT_EQ(onTile(0, 0), List{inside});
}

TEST(TileMap, TilesAreNeverListed) {
    SmallWorld world{3, 3};
    // A tile has a location of its own, so this patch raises the same signal as a moving entity.
    registry.patch<LocationComponent>(SmallWorld::tile(1, 1));
    EXPECT_TRUE(onTile(1, 1).empty());
}

TEST(TileBounds, EdgesAndEmptyGrid) {
    {
        SmallWorld world{5, 3};
        // Upper edges are exclusive: 4.99 is inside a width of 5 and 5 is not. Truncating -0.1
        // before the comparison would turn it into 0 and wrongly accept it.
        const std::pair<Vector2, bool> cases[] = {{{0, 0}, true},    {{4.5f, 2.9f}, true}, {{5, 0}, false},
                                                  {{0, 3}, false},   {{-0.1f, 0}, false},  {{4.99f, 0}, true}};
        for (const auto& [loc, inside] : cases) EXPECT_EQ(util::isTileWithinBounds(loc), inside) << loc.x << "," << loc.y;
    }
    // The SmallWorld went out of scope above, so even the origin is outside now.
    EXPECT_FALSE(util::isTileWithinBounds({0, 0}));
}

TEST(Distance, IsEuclidean) {
    EXPECT_FLOAT_EQ(util::getDistance(0, 0, 3, 4), 5.0f);
    EXPECT_FLOAT_EQ(util::getDistance(22, 21, 22, 31), 10.0f);
    EXPECT_LT(util::getDistance(0, 0, 7, 7), 9.9f + 0.01f);
}

}  // namespace
