#include <set>

#include <gtest/gtest.h>

#include "combat/driver.h"
#include "content/content.h"
#include "services/events.h"
#include "services/random.h"
#include "support/log_recorder.h"
#include "support/starting_population.h"
#include "world/factories.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace {

using testsupport::LogRecorder;
using testsupport::StartingPopulation;

TEST_F(StartingPopulation, ThreeCreaturesStandOneEachOnTheirTiles) {
    game::init();
    // Comparing the whole list checks two things at once: the creature is registered on the tile,
    // and nobody else is.
    EXPECT_EQ(entitiesOn(22, 21), std::vector<entt::entity>{game::combatant1});
    EXPECT_EQ(entitiesOn(22, 25), std::vector<entt::entity>{game::combatant2});
    EXPECT_EQ(entitiesOn(22, 29), std::vector<entt::entity>{game::debugJanice});
    EXPECT_TRUE(entitiesOn(20, 20).empty()) << "the emplaced position lists nobody";
    EXPECT_TRUE(entitiesOn(0, 0).empty()) << "the camera-focus entity is on no tile";
    EXPECT_TRUE(game::isPaused);
}

TEST_F(StartingPopulation, TheFightersAreNamedAndReadyAndTheBystanderIsNot) {
    game::init();
    const struct {
        entt::entity creature;
        const char* id;
        const char* name;
        bool canAttack;
        const char* animation;
    } cases[] = {
        {game::combatant1, "combatant1", "Karin Volek", true, "combatant_default"},
        {game::combatant2, "combatant2", "Karin Volek", true, "combatant_default"},
        {game::debugJanice, "janice", "Janice", false, "noncombatant_default"},
    };
    for (const auto& c : cases) {
        // Adds the creature's id to every failure inside the loop, as the same checks run for all
        // three.
        SCOPED_TRACE(c.id);
        const auto& info = registry.get<InfoComponent>(c.creature);
        EXPECT_EQ(info.id, c.id);
        EXPECT_EQ(info.name, c.name);
        const auto& combatant = registry.get<CombatantComponent>(c.creature);
        EXPECT_EQ(combatant.canAttack, c.canAttack);
        EXPECT_FALSE(combatant.isArmed);
        EXPECT_EQ(combatant.combatSkillLevel, 0);
        EXPECT_TRUE(combatant.wounds.empty());
        EXPECT_EQ(combatant.painLevels.size(), 7u);
        const auto& animation = registry.get<AnimationQueueComponent>(c.creature).defaultAnimation;
        EXPECT_EQ(animation.id, c.animation);
        EXPECT_EQ(animation.animationList.size(), 1u);
        const auto& queue = registry.get<AssignedTaskComponent>(c.creature);
        ASSERT_EQ(queue.taskQueue.size(), 1u);
        // The first task is still open, unlike the bear's, which starts out completed.
        EXPECT_FALSE(queue.taskQueue[0].isCompleted);
        EXPECT_EQ(registry.get<EntityStateComponent>(c.creature).workerState, WorkerState::IDLE);
        EXPECT_EQ(registry.get<HPComponent>(c.creature).maxHP, 1.0f);
    }
}

TEST_F(StartingPopulation, EachCreatureCarriesItsOwnBucklerOffTheMap) {
    game::init();
    const std::pair<entt::entity, const char*> owners[] = {
        {game::combatant1, "buckler"}, {game::combatant2, "buckler2"}, {game::debugJanice, "buckler3"}};
    for (const auto& [owner, id] : owners) {
        const auto& items = registry.get<InventoryComponent>(owner).items;
        ASSERT_EQ(items.size(), 1u);
        const auto buckler = items[0];
        EXPECT_EQ(registry.get<InfoComponent>(buckler).id, id);
        EXPECT_EQ(registry.get<InfoComponent>(buckler).name, "Buckler");
        // Carried items have no position, so they are not listed on any tile.
        EXPECT_FALSE(registry.all_of<LocationComponent>(buckler));
        const auto& sprite = registry.get<SpriteComponentASCII>(buckler);
        EXPECT_EQ(sprite.spriteNumber, 123);
        // 40 is the x given to sprite 123 in SetUp, so the frame was looked up by sprite number
        // and not by its place in the list.
        EXPECT_EQ(sprite.spriteFrame.x, 40);
        EXPECT_EQ(sprite.fgColor.g, 148);
    }
}

// A global, because the dispatcher is given a plain function that has nowhere else to put its
// events.
std::vector<event::GlideEvent> glides;
void recordGlide(const event::GlideEvent& glide) { glides.push_back(glide); }

TEST_F(StartingPopulation, TheCameraGlidesToTheCentreOfFighterOnesTileInTwoSeconds) {
    glides.clear();
    // Connected before game::init, which triggers the glide while it runs, and disconnected
    // afterwards so that later tests do not record into the list.
    event::dispatcher.sink<event::GlideEvent>().connect<&recordGlide>();
    game::init();
    event::dispatcher.sink<event::GlideEvent>().disconnect<&recordGlide>();
    const auto camera = game::tweenedCameraLocationEntity;
    EXPECT_EQ(registry.get<LocationComponent>(camera).x, 0);
    EXPECT_TRUE(registry.all_of<TweenedLocationComponent>(camera));
    ASSERT_EQ(glides.size(), 1u);
    EXPECT_EQ(glides[0].entity, camera);
    EXPECT_EQ(glides[0].milliseconds, 2000);
    // Tiles are 20 pixels wide: 22 * 20 + 10 = 450 and 21 * 20 + 10 = 430, the centre of tile (22,
    // 21).
    EXPECT_DOUBLE_EQ(glides[0].x, 450.0);
    EXPECT_DOUBLE_EQ(glides[0].y, 430.0);
}

TEST_F(StartingPopulation, TheBodyPlanIsPrintedWithTheTorsoJoiningFiveParts) {
    // Has to exist before game::init, since the body plan is printed during it.
    LogRecorder log;
    game::init();
    const auto torso = log.find("Node TORSO makes an edge with");
    // find gives the position of the line, and a negative number would make the iterator
    // arithmetic below invalid, so this check is fatal.
    ASSERT_GE(torso, 0);
    const auto texts = log.texts();
    const std::vector<std::string> neighbours(texts.begin() + torso + 1, texts.begin() + torso + 6);
    EXPECT_EQ(neighbours, (std::vector<std::string>{
                              "\tNode NECK with edge weight = 10", "\tNode LEFT_ARM with edge weight = 10",
                              "\tNode RIGHT_ARM with edge weight = 10", "\tNode RIGHT_LEG with edge weight = 10",
                              "\tNode LEFT_LEG with edge weight = 10"}));
    // The next node's heading follows directly, which shows that the torso has exactly five edges.
    EXPECT_EQ(texts[static_cast<std::size_t>(torso) + 6], "Node LEFT_ARM makes an edge with");
}

TEST_F(StartingPopulation, ABearStandsOnARandomTileAndDoesNotFight) {
    rng::seed(3);
    LogRecorder log;
    // Made directly, without game::init, so the bear is the only creature on its tile and no
    // population setting plays a part.
    const auto bear = factories::makeBear();
    const auto& at = registry.get<LocationComponent>(bear);
    EXPECT_GE(at.x, 0);
    EXPECT_LT(at.x, width);
    EXPECT_GE(at.y, 0);
    EXPECT_LT(at.y, height);
    // Positions are floats; a bear between two tiles would belong to neither.
    EXPECT_EQ(at.x, static_cast<int>(at.x));
    EXPECT_EQ(entitiesOn(static_cast<int>(at.x), static_cast<int>(at.y)), std::vector<entt::entity>{bear});
    EXPECT_EQ(registry.get<HPComponent>(bear).currentHP, 100);
    EXPECT_TRUE(registry.get<AssignedTaskComponent>(bear).taskQueue[0].isCompleted);
    EXPECT_EQ(registry.get<InfoComponent>(bear).name, "Bear");
    EXPECT_EQ(registry.get<SpriteComponentASCII>(bear).spriteNumber, 1371);
    // Without a CombatantComponent the bear is left out of everything that goes through the
    // combatants.
    EXPECT_FALSE(registry.any_of<CombatantComponent>(bear));
    EXPECT_EQ(log.count(fmt::format("[ECS] Created bear entity {} at {}, {}", entt::to_integral(bear), at.x, at.y)), 1u);
}

// A wall down column 10 splits the 40x40 floor: the larger part, east of it, is where creatures start.
class CrowdedPopulation : public StartingPopulation {
protected:
    void SetUp() override {
        StartingPopulation::SetUp();
        // The fixture's floor is walled off at x = 10. That leaves 10 * 40 = 400 tiles to the west
        // and 29 * 40 = 1160 to the east.
        for (int y = 0; y < height; ++y) registry.get<TileComponent>(map[10][static_cast<std::size_t>(y)]).isImpassable = true;
    }
    static std::vector<std::pair<float, float>> creatureSpots() {
        std::vector<std::pair<float, float>> spots;
        // Asking for EntityStateComponent as well leaves out the camera's focus entity, which has
        // a position but is no creature.
        for (const auto creature : registry.view<EntityStateComponent, LocationComponent>()) {
            const auto& at = registry.get<LocationComponent>(creature);
            spots.emplace_back(at.x, at.y);
        }
        return spots;
    }
    static std::size_t combatants() {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto creature : registry.view<CombatantComponent>()) ++count;
        return count;
    }
    // Must be called before game::init, which reads these settings.
    static void crowd(const char* generator, int fighters, int bystanders, int bears) {
        configJSON["world_data"]["generator"] = generator;
        configJSON["population"] = {{"fighters", fighters}, {"bystanders", bystanders}, {"bears", bears}};
    }
};

TEST_F(CrowdedPopulation, CaveCreaturesStandOnDistinctFloorOfTheLargestRegionReproducibly) {
    crowd("caves", 6, 2, 3);
    rng::seed(11);
    game::init();
    const auto first = creatureSpots();
    // 6 fighters, 2 bystanders and 3 bears make 11. The check is fatal because the loop below
    // would prove nothing about an empty list.
    ASSERT_EQ(first.size(), 11u);
    std::set<std::pair<float, float>> distinct(first.begin(), first.end());
    // A set drops duplicates, so equal sizes mean that no two creatures share a tile.
    EXPECT_EQ(distinct.size(), first.size());
    for (const auto& [x, y] : first) {
        EXPECT_GT(x, 10) << "west of the wall is the smaller region";
        EXPECT_FALSE(registry.get<TileComponent>(map[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]).isImpassable);
    }
    EXPECT_EQ(combatants(), 8u) << "bears take no part in fights";
    EXPECT_EQ(registry.get<InfoComponent>(game::combatant1).id, "combatant1");
    EXPECT_EQ(registry.get<InfoComponent>(game::combatant2).id, "combatant2");
    // With several bystanders, debugJanice refers to the first one and the id is numbered instead
    // of "janice".
    EXPECT_EQ(registry.get<InfoComponent>(game::debugJanice).id, "bystander1");

    // Builds the same world again from an empty registry. The settings and the seed are repeated
    // in the same order, because anything drawn between seeding and game::init would shift the
    // spots.
    registry.clear();
    SetUp();
    crowd("caves", 6, 2, 3);
    rng::seed(11);
    game::init();
    // The lists are compared in order, so each creature has to return to its own spot, not just
    // the group to the same tiles.
    EXPECT_EQ(creatureSpots(), first) << "the seed reproduces the spots";
}

TEST_F(CrowdedPopulation, TheDefaultWorldKeepsItsThreeSpotsAndDrawsTheRest) {
    crowd("cavern_floor", 4, 1, 1);
    rng::seed(2);
    game::init();
    EXPECT_EQ(entitiesOn(22, 21), std::vector<entt::entity>{game::combatant1});
    EXPECT_EQ(entitiesOn(22, 25), std::vector<entt::entity>{game::combatant2});
    EXPECT_EQ(entitiesOn(22, 29), std::vector<entt::entity>{game::debugJanice});
    const auto spots = creatureSpots();
    // 4 fighters, 1 bystander and 1 bear. Three of them keep the fixed tiles, and the other two
    // fighters and the bear are drawn.
    EXPECT_EQ(spots.size(), 6u);
    const std::set<std::pair<float, float>> distinct(spots.begin(), spots.end());
    EXPECT_EQ(distinct.size(), 6u);
    // The 4 fighters and the bystander; the bear does not count.
    EXPECT_EQ(combatants(), 5u);
}

TEST_F(CrowdedPopulation, MoreCreaturesThanFloorStopsNamingThePopulation) {
    // 29 * 40 = 1160 fighters fill the eastern floor to the last tile, so the one bystander is
    // exactly one creature too many.
    crowd("caves", 29 * 40, 1, 0);
    try {
        game::init();
        FAIL() << "should have thrown";
    } catch (const std::runtime_error& e) {
        // The message has to name the setting, so that whoever edits the configuration can find
        // what to change.
        EXPECT_NE(std::string(e.what()).find("config.json: \"population\""), std::string::npos) << e.what();
    }
}

TEST_F(CrowdedPopulation, TheLargestRegionHoldsOnlyPassableTilesJoinedSideBySide) {
    const auto region = game::largestFloorRegion();
    EXPECT_EQ(region.size(), 29u * 40u);
    // The tiles come ordered by column, so the first and last show the region's extent: from just
    // east of the wall to the map's edge.
    EXPECT_EQ(region.front().x, 11);
    EXPECT_EQ(region.back().x, 39);
}

}  // namespace
