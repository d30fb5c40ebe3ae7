/*
 * Tests how a fighter picks its next opponent when distance is counted in steps along a walkable
 * path. Walls are drawn onto the map and fighters placed by hand; the tests then ask the search
 * directly, or run the combat driver and read the task it hands out. Fighters that are dead,
 * cannot attack or cannot be reached drop out, those free of other fights come before engaged
 * ones, and the shorter path decides among the rest.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat/cave_opponents.h"
#include "combat/driver.h"
#include "support/world_fixture.h"
#include "tasks/combat_start_listener.h"
#include "world/world_state.h"

namespace {

// The 40x40 floor with walls drawn in, fighters placed by hand.
class CaveOpponents : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        task_system::init();
        combat::combatUpdateTimer = 0;
    }
    // These settings are globals, and the driver test turns the path search on; left set, they
    // would change what later tests see.
    void TearDown() override {
        combat::seekOpponentsByPath = false;
        combat::searchRange = combat::opponentSearchRange;
        combat::combatUpdateTimer = 0;
        WorldTest::TearDown();
    }
    // Both ends are included: wall(10, 0, 10, 30) blocks 31 tiles of column 10. A reversed range
    // draws nothing.
    static void wall(int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) registry.get<TileComponent>(map[x][y]).isImpassable = true;
        }
    }
    // One-way: whom gets no target in return, which lets the cases below set up each direction by
    // itself.
    static void targets(entt::entity who, entt::entity whom) {
        registry.get<CombatantComponent>(who).listOfTargets.push_back(whom);
    }
    // The null entity has no components to read, so it is caught first. Names also make a failed
    // comparison readable.
    static std::string nameOf(entt::entity e) {
        return e == entt::null ? "nobody" : registry.get<InfoComponent>(e).name;
    }
};

// The fighter behind the wall is 4 tiles off in a straight line but at least 52 steps away, 26
// down to row 31 and 26 back up. The one in the passage is 15 steps away.
TEST_F(CaveOpponents, TheNearestByPathWinsOverTheNearestAsTheCrowFlies) {
    wall(10, 0, 10, 30);  // the way round runs below row 30
    const auto seeker = makeFighter(8, 5, "Seeker");
    makeFighter(12, 5, "Behind the wall");
    makeFighter(8, 20, "Down the passage");
    EXPECT_EQ(nameOf(combat::nearestOpponentByPath(seeker)), "Down the passage");
}

// From (20, 20), the diagonal fighter at (24, 24) is 4 steps away and the other two are 5,
// although in a straight line it is the farthest of the three.
TEST_F(CaveOpponents, EqualPathsGoInTheRegistrysOrder) {
    const auto seeker = makeFighter(20, 20, "Seeker");
    const auto west = makeFighter(15, 20, "West");
    const auto south = makeFighter(20, 25, "South");
    const auto diagonal = makeFighter(24, 24, "Nearer, diagonally");
    EXPECT_EQ(nameOf(combat::nearestOpponentByPath(seeker)), "Nearer, diagonally") << "a diagonal step counts one";
    registry.get<CombatantComponent>(diagonal).isDead = true;
    entt::entity firstInOrder = entt::null;
    // The expected winner is read from the view, because EnTT does not promise that entities come
    // in the order they were created.
    for (const auto e : registry.view<LocationComponent, CombatantComponent>()) {
        if (firstInOrder == entt::null && (e == west || e == south)) firstInOrder = e;
    }
    EXPECT_EQ(combat::nearestOpponentByPath(seeker), firstInOrder) << "five steps each";
}

// The seeker at (5, 5); "Near" two tiles east, "Far" in the opposite corner; "Third" beside Near.
TEST_F(CaveOpponents, AnOpponentNobodyElseHasEngagedIsPreferred) {
    struct Case {
        const char* what;
        // The fighters come in as arguments because they are created anew for each case.
        std::function<void(entt::entity seeker, entt::entity near, entt::entity third)> engage;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"nobody engaged", [](auto, auto, auto) {}, "Near"},
        {"a third fighter targets Near", [](auto, auto near, auto third) { targets(third, near); }, "Far"},
        {"Near targets a third fighter", [](auto, auto near, auto third) { targets(near, third); }, "Far"},
        {"Near targets the seeker only", [](auto seeker, auto near, auto) { targets(near, seeker); }, "Near"},
        {"the seeker targets Near", [](auto seeker, auto near, auto) { targets(seeker, near); }, "Near"},
        {"Near's other target is dead",
         [](auto, auto near, auto third) {
             // A dead target no longer counts as a fight, so Near is free again.
             targets(near, third);
             registry.get<CombatantComponent>(third).isDead = true;
         },
         "Near"},
        {"everyone is engaged",
         [](auto, auto near, auto third) {
             // With Far engaged too, nobody free is left and the path decides: Near at 2 steps,
             // Third at 3. Far is looked up by name because engage does not receive it.
             targets(near, third);
             for (const auto e : registry.view<InfoComponent>()) {
                 if (registry.get<InfoComponent>(e).name == "Far") registry.get<CombatantComponent>(e).listOfTargets = {third};
             }
         },
         "Near"},
    };
    for (const auto& c : cases) {
        // The framework calls SetUp once per test, so each case rebuilds the world by hand; the
        // first pass discards the one just made.
        TearDown();
        SetUp();
        const auto seeker = makeFighter(5, 5, "Seeker");
        const auto near = makeFighter(7, 5, "Near");
        makeFighter(35, 35, "Far");
        const auto third = makeFighter(7, 8, "Third");
        c.engage(seeker, near, third);
        const auto found = combat::nearestOpponentByPath(seeker);
        // Third is engaged whenever Near is, and farther than Near otherwise.
        EXPECT_EQ(nameOf(found), c.expected) << c.what;
    }
}

// Quarry is 25 steps away and Beside just 1, so distance alone would choose Beside.
TEST_F(CaveOpponents, AFighterAlreadyAfterSomeoneKeepsItUntilItDies) {
    const auto seeker = makeFighter(5, 5, "Seeker");
    makeFighter(6, 5, "Beside");
    const auto quarry = makeFighter(30, 30, "Quarry");
    targets(seeker, quarry);
    give(seeker, TaskID::SEEK_OUT_COMBAT, 31, 30);
    EXPECT_EQ(nameOf(combat::nearestOpponentByPath(seeker)), "Quarry");
    registry.get<CombatantComponent>(quarry).isDead = true;
    EXPECT_EQ(nameOf(combat::nearestOpponentByPath(seeker)), "Beside");
}

TEST_F(CaveOpponents, NobodyIsFoundBehindWallsAmongTheDeadOrTheBystanders) {
    // The walls close a ring from 18 to 22, corners included, around (20, 20). Bystander and Dead
    // stand nearer than Outside, so a filter that failed would show in the answer.
    wall(18, 18, 22, 18);
    wall(18, 22, 22, 22);
    wall(18, 19, 18, 21);
    wall(22, 19, 22, 21);
    const auto seeker = makeFighter(2, 2, "Seeker");
    makeFighter(20, 20, "Walled in");
    registry.get<CombatantComponent>(makeFighter(3, 3, "Bystander")).canAttack = false;
    registry.get<CombatantComponent>(makeFighter(4, 4, "Dead")).isDead = true;
    EXPECT_EQ(combat::nearestOpponentByPath(seeker), entt::null);
    EXPECT_FALSE(combat::hasOpponentByPath(seeker));
    const auto outside = makeFighter(30, 2, "Outside");
    EXPECT_EQ(combat::nearestOpponentByPath(seeker), outside);
    EXPECT_TRUE(combat::hasOpponentByPath(seeker));
    // Rock that rises after a search is seen by the next one.
    wall(25, 0, 25, 39);
    EXPECT_EQ(combat::nearestOpponentByPath(seeker), entt::null);
    EXPECT_FALSE(combat::hasOpponentByPath(seeker));
    // Column 25 was blocked over its whole height; one open tile at the map's edge is enough to
    // restore the path.
    registry.get<TileComponent>(map[25][39]).isImpassable = false;
    EXPECT_EQ(combat::nearestOpponentByPath(seeker), outside);
    EXPECT_TRUE(combat::hasOpponentByPath(seeker));
}

// The driver asks the rule only in the cave world; the open floor keeps the first within ten tiles.
TEST_F(CaveOpponents, TheDriverSendsAnIdleFighterToTheOpponentTheWorldsRuleFinds) {
    for (const bool caves : {false, true}) {
        TearDown();
        SetUp();
        wall(10, 0, 10, 30);
        // Set after SetUp, because the TearDown above resets it.
        combat::seekOpponentsByPath = caves;
        const auto seeker = makeFighter(8, 5, "Seeker");
        const auto behind = makeFighter(12, 5, "Behind the wall");
        const auto passage = makeFighter(8, 20, "Down the passage");
        // Assignments go one per five gathered seconds, in the registry's order: enough for all three.
        for (int frame = 0; frame < 15 * 60; ++frame) combat::updateCombatants(1.0f / 60);
        const auto& seek = currentTaskOf(seeker);
        ASSERT_EQ(seek.taskID, TaskID::SEEK_OUT_COMBAT) << caves;
        // Behind is 4 tiles off, within the open floor's ten, and Passage is 15, beyond it. By
        // path the order is reversed, so each rule has a different answer.
        EXPECT_EQ(seek.targetEntity, caves ? passage : behind) << caves;
    }
}

}  // namespace
