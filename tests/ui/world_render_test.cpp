/*
 * Checks which entity stands for a tile on screen and which tiles are visited at all.
 * chooseEntityToDraw is called once a frame with the frame's length and keeps its timers and
 * indices in the TileComponent, so repeated calls move the rotation on. A standing creature comes
 * before blood, and blood before the bare tile. visibleTileRange turns the camera into tile bounds
 * and keeps them inside the map.
 */
#include <gtest/gtest.h>

#include "core/components.h"
#include "support/small_world.h"
#include "ui/world_render.h"
#include "world/world_state.h"

namespace {

using testsupport::SmallWorld;

TEST(DrawSelection, CrowdedTileRotatesEveryTwoSeconds) {
    SmallWorld world{3, 3};
    const auto first = SmallWorld::place(1, 1);
    const auto second = SmallWorld::place(1, 1);
    auto& tile = registry.get<TileComponent>(SmallWorld::tile(1, 1));
    const float frame = 0.5f;
    std::vector<entt::entity> shown;
    // The frame time is added before the timer is tested: the fourth call reaches 4 * 0.5 = 2
    // seconds and already shows the second creature. The opening run is therefore three long, and
    // the later ones four.
    for (int i = 0; i < 12; ++i) shown.push_back(graphics::chooseEntityToDraw(tile, SmallWorld::tile(1, 1), frame));
    // Each is shown for four half-second frames, then the other.
    EXPECT_EQ(shown, (std::vector<entt::entity>{first, first, first, second, second, second, second, first, first,
                                                first, first, second}));
}

TEST(DrawSelection, StandingCreatureHidesBloodAndTheTileShowsWhenEmpty) {
    SmallWorld world{3, 3};
    const auto tileEntity = SmallWorld::tile(2, 2);
    auto& tile = registry.get<TileComponent>(tileEntity);
    EXPECT_EQ(graphics::chooseEntityToDraw(tile, tileEntity, 0.016f), tileEntity);

    const auto blood = registry.create();
    registry.emplace<BloodComponent>(blood);
    registry.emplace<LocationComponent>(blood);
    // The tile's lists follow patches, not emplacing, so the blood is moved onto its tile by a
    // patch.
    registry.patch<LocationComponent>(blood, [](LocationComponent& lc) { lc.x = lc.y = 2; });
    const auto creature = SmallWorld::place(2, 2);
    EXPECT_EQ(graphics::chooseEntityToDraw(tile, tileEntity, 0.016f), creature);
    // Moves the creature to column 0, which uncovers the blood.
    registry.patch<LocationComponent>(creature, [](LocationComponent& lc) { lc.x = 0; });
    EXPECT_EQ(graphics::chooseEntityToDraw(tile, tileEntity, 0.016f), blood);
}

TEST(DrawSelection, LiquidTimerRunsWhileHiddenAndIsTestedOnlyWhenShown) {
    SmallWorld world{3, 3};
    const auto tileEntity = SmallWorld::tile(0, 0);
    auto& tile = registry.get<TileComponent>(tileEntity);
    const auto creature = SmallWorld::place(0, 0);
    // Three seconds are more than a turn, yet the liquid index stays at 0 because the creature
    // hides the liquids. The timer itself keeps counting.
    graphics::chooseEntityToDraw(tile, tileEntity, 3.0f);
    EXPECT_FLOAT_EQ(tile.liquidOnTileDrawCycleTimer, 3.0f);
    EXPECT_EQ(tile.liquidDrawIndex, 0);
    (void)creature;
}

TEST(VisibleRange, OnlyTilesNearTheCameraAreVisited) {
    Camera2D cam{};
    cam.zoom = 1.5f;
    cam.offset = {400, 300};
    cam.target = {450, 430};
    const auto r = graphics::visibleTileRange(cam, 800, 600, 20, 20, 1000, 1000);
    // offset in world units is (266.67, 200): about 13 columns and 10 rows each side, plus one.
    EXPECT_EQ(r.left, 9 - 1);
    EXPECT_EQ(r.right, 35 + 1);
    // (430 - 200) / 20 = 11.5 gives row 11, and (430 + 200) / 20 = 31.5 gives row 31, before the
    // extra tile on each side.
    EXPECT_EQ(r.top, 11 - 1);
    EXPECT_EQ(r.bottom, 31 + 1);
    // The same view on a map of 30 by 20 tiles: right and bottom stop at the map's size instead of
    // 36 and 32.
    const auto small = graphics::visibleTileRange(cam, 800, 600, 20, 20, 30, 20);
    EXPECT_EQ(small.right, 30);
    EXPECT_EQ(small.bottom, 20);
    // The left edge would be about -13 here and is held at 0.
    cam.target = {0, 0};
    EXPECT_EQ(graphics::visibleTileRange(cam, 800, 600, 20, 20, 30, 20).left, 0);
}

}  // namespace
