#include <gtest/gtest.h>

#include "core/components.h"
#include "support/small_world.h"
#include "ui/game_gui.h"
#include "ui/gui_state.h"
#include "world/world_state.h"

namespace {

using testsupport::SmallWorld;

entt::entity creature(float x, float y, const std::string& name) {
    const auto e = SmallWorld::place(x, y);
    registry.emplace<InfoComponent>(e).name = name;
    return e;
}

entt::entity item(const std::string& name) {
    const auto e = registry.create();
    registry.emplace<InfoComponent>(e).name = name;
    return e;
}

entt::entity bloodOn(float x, float y, const std::string& name) {
    const auto e = registry.create();
    registry.emplace<BloodComponent>(e);
    registry.emplace<InfoComponent>(e).name = name;
    registry.emplace<LocationComponent>(e);
    registry.patch<LocationComponent>(e, [&](LocationComponent& lc) {
        lc.x = x;
        lc.y = y;
    });
    return e;
}

TEST(Tooltip, ListsCreaturesWithAnimationDeathAndInventoryThenBlood) {
    SmallWorld world{5, 5};
    const auto fighter = creature(2, 2, "Ana Vel");
    registry.emplace<AnimationQueueComponent>(fighter).defaultAnimation.id = "combatant_default";
    registry.emplace<CombatantComponent>(fighter).isDead = true;
    registry.emplace<InventoryComponent>(fighter).items = {item("Buckler"), registry.create()};
    registry.emplace<ContainerComponent>(fighter).items = {item("Pebble")};
    creature(2, 2, "Janice");
    registry.emplace<TileComponent>(registry.create());  // unrelated
    bloodOn(2, 2, "Ana Vel");
    EXPECT_EQ(gui::tooltipTextForTile(SmallWorld::tile(2, 2)),
              "\u00b7Ana Vel (DefAnim:combatant_default) (Dead)\n--Buckler\n--Pebble\n\u00b7Janice\n\u00b7Ana Vel");
}

TEST(Tooltip, EmptyTileGivesNothingAndLoneBloodHasNoTrailingNewline) {
    SmallWorld world{5, 5};
    EXPECT_EQ(gui::tooltipTextForTile(SmallWorld::tile(0, 0)), "");
    bloodOn(1, 1, "Bo");
    EXPECT_EQ(gui::tooltipTextForTile(SmallWorld::tile(1, 1)), "\u00b7Bo");
    const auto bare = registry.create();
    EXPECT_EQ(gui::tooltipTextForTile(bare), "") << "a tile entity without a tile component";
}

TEST(InspectList, OutOfBoundsCacheListsNothing) {
    SmallWorld world{5, 5};
    const auto a = creature(3, 4, "A");
    gui::mouseClickTileLocationCache = {3, 4};
    EXPECT_EQ(gui::getListOfEntitiesOnTileAtMouseLocation(), std::vector<entt::entity>{a});
    for (const Vector2 outside : {Vector2{-1, -1}, Vector2{5, 0}, Vector2{0, 5}}) {
        gui::mouseClickTileLocationCache = outside;
        EXPECT_TRUE(gui::getListOfEntitiesOnTileAtMouseLocation().empty());
    }
    gui::mouseClickTileLocationCache = {-1, -1};
}

TEST(StatsWindow, NamesakesGetWindowsOfTheirOwn) {
    SmallWorld world{3, 3};
    const auto first = creature(0, 0, "Tam Oro");
    const auto second = creature(1, 0, "Tam Oro");
    const auto a = gui::statsWindowTitle(first);
    const auto b = gui::statsWindowTitle(second);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(0, a.find("###")), "Tam Oro") << "the visible title is the name";
    EXPECT_EQ(b.substr(0, b.find("###")), "Tam Oro");
}

}  // namespace
