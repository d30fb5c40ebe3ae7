/*
 * Exercises the one-tile sidestep on combatants made by the CombatWorld fixture. A seeded series
 * of evasions collects the tiles reached, further tests check which actions move at all, and
 * direct calls check the arithmetic of the directions. Positions are read back from the
 * LocationComponent in the registry, which the handler updates in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "combat/combatants.h"
#include "combat/tile_movement.h"
#include "services/random.h"
#include "support/log_capture.h"

namespace {

class TileMovement : public testsupport::CombatWorld {};

TEST_F(TileMovement, ASidestepNeverLandsOnTheOpponentAndReachesEveryOtherNeighbour) {
    const auto fighter = makeCombatant("Ana", 5, 6);
    const auto opponent = makeCombatant("Bo", 5, 5);
    std::set<std::pair<float, float>> landed;
    // A fixed seed makes the 200 steps repeatable. That is ample for seven free tiles: with even
    // odds, one given tile stays unvisited with a chance of (6/7)^200, about 4 in 10^14.
    rng::seed(17);
    for (int i = 0; i < 200; ++i) {
        // Back to the start each round, so that the same eight neighbours are on offer.
        registry.get<LocationComponent>(fighter).x = 5;
        registry.get<LocationComponent>(fighter).y = 6;
        game::handleTileMovementForAction(game::ActionEvent::EVADE_SLIP, fighter, opponent);
        const auto& at = registry.get<LocationComponent>(fighter);
        landed.emplace(at.x, at.y);
    }
    EXPECT_EQ(landed.size(), 7u);
    EXPECT_EQ(landed.count({5.0f, 5.0f}), 0u);
}

// The start at 2.5 shows that a step keeps the fraction: x may end at 1.5, 2.5 or 3.5. Since x can
// stay the same on a step north or south, the check for movement looks at both axes.
TEST_F(TileMovement, OnlyTheFourSidestepsMove) {
    const auto fighter = makeCombatant("Ana", 2.5f, 3);
    const auto opponent = makeCombatant("Bo", 3, 3);
    testsupport::LogCapture log;
    for (const auto action : {game::ActionEvent::PIN_CONTROL_ESCAPE, game::ActionEvent::BLOCK_SHIELD}) {
        game::handleTileMovementForAction(action, fighter, opponent);
    }
    EXPECT_EQ(registry.get<LocationComponent>(fighter).x, 2.5f);
    EXPECT_TRUE(log.contains("Action PIN_CONTROL_ESCAPE does not require tile movement"));
    game::handleTileMovementForAction(game::ActionEvent::EVADE_ROLL, fighter, opponent);
    const auto& at = registry.get<LocationComponent>(fighter);
    EXPECT_TRUE(at.x != 2.5f || at.y != 3.0f);
    EXPECT_EQ(at.x - std::floor(at.x), 0.5f) << "the fraction is kept";
}

// The steps build on each other: (4, 4) goes northeast to (5, 3), southwest back to (4, 4), then
// south to (4, 5). North lowers y.
TEST_F(TileMovement, DirectionsStepAlongTheGridAndAnUnknownOneIsRefused) {
    Vector2 at{4, 4};
    game::applyOneTileMovement(at, game::MovementDirection::NORTHEAST);
    EXPECT_EQ(at.x, 5.0f);
    EXPECT_EQ(at.y, 3.0f);
    game::applyOneTileMovement(at, game::MovementDirection::SOUTHWEST);
    game::applyOneTileMovement(at, game::MovementDirection::SOUTH);
    EXPECT_EQ(at.x, 4.0f);
    EXPECT_EQ(at.y, 5.0f);
    testsupport::LogCapture log;
    game::applyOneTileMovement(at, static_cast<game::MovementDirection>(8));
    EXPECT_EQ(at.x, 4.0f);
    EXPECT_EQ(log.linesAt(spdlog::level::err), std::vector<std::string>{"Invalid movement direction"});
}

}  // namespace
