/*
 * Checks how evasive actions shift a fighter by one tile. applyOneTileMovement is tested alone for
 * each direction, then handleTileMovementForAction is run many times to see where the random step
 * lands. A listener on the event bus shows that the move is announced while the registry still
 * holds the old position. The last test covers actions that log a message and leave the fighter
 * where it is.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include <magic_enum/magic_enum.hpp>

#include "combat/sidestep.h"
#include "services/events.h"
#include "services/random.h"
#include "support/log_recorder.h"
#include "support/world_fixture.h"
#include "world/world_state.h"

namespace {

using game::ActionEvent;
using game::MovementDirection;
using testsupport::LogRecorder;

class Sidestep : public testsupport::WorldTest {};

TEST_F(Sidestep, DirectionsMoveOneTileWithYGrowingSouth) {
    const std::pair<MovementDirection, Vector2> cases[] = {
        {MovementDirection::NORTH, {5, 4}},     {MovementDirection::SOUTH, {5, 6}},
        {MovementDirection::EAST, {6, 5}},      {MovementDirection::WEST, {4, 5}},
        {MovementDirection::NORTHEAST, {6, 4}}, {MovementDirection::NORTHWEST, {4, 4}},
        {MovementDirection::SOUTHEAST, {6, 6}}, {MovementDirection::SOUTHWEST, {4, 6}},
    };
    for (const auto& [direction, expected] : cases) {
        Vector2 loc{5, 5};
        game::applyOneTileMovement(loc, direction);
        EXPECT_EQ(loc.x, expected.x) << magic_enum::enum_name(direction);
        EXPECT_EQ(loc.y, expected.y) << magic_enum::enum_name(direction);
    }
    LogRecorder log;
    Vector2 loc{5, 5};
    // The cast gives a value that matches none of the eight directions: the position must stay as
    // it was and one message must be logged.
    game::applyOneTileMovement(loc, static_cast<MovementDirection>(8));
    EXPECT_EQ(loc.x, 5);
    EXPECT_EQ(loc.y, 5);
    EXPECT_EQ(log.count("Invalid movement direction"), 1u);
}

// The fighter has eight neighbours and the opponent stands on one, which leaves seven. Over 800
// tries an even spread gives about 114 landings each, so the limit of 60 allows for chance but
// catches a neglected direction.
TEST_F(Sidestep, AnEvasionNeverLandsOnTheOpponentAndReachesEveryOtherNeighbour) {
    rng::seed(11);
    const auto fighter = makeFighter(5, 6);
    const auto opponent = makeFighter(5, 5);
    std::map<std::pair<float, float>, int> landings;
    for (int i = 0; i < 800; ++i) {
        // Without going back to the start, the fighter would wander off and the set of neighbours
        // would change.
        moveTo(fighter, 5, 6);
        game::handleTileMovementForAction(ActionEvent::EVADE_ROLL, fighter, opponent);
        const auto& lc = registry.get<LocationComponent>(fighter);
        landings[{lc.x, lc.y}]++;
    }
    EXPECT_EQ(landings.count({5.0f, 5.0f}), 0u);
    EXPECT_EQ(landings.size(), 7u);
    for (const auto& [tile, count] : landings) EXPECT_GT(count, 60) << tile.first << "," << tile.second;
}

// Records two positions at the moment of the event: the one in the registry and the one the event
// carries. Comparing them afterwards reveals the order of announcement and move.
struct MoveWitness {
    std::vector<std::pair<float, float>> seenInRegistry;
    std::vector<std::pair<float, float>> announced;
    void onMove(const event::MoveEvent& move) {
        const auto& lc = registry.get<LocationComponent>(move.entity);
        seenInRegistry.emplace_back(lc.x, lc.y);
        announced.emplace_back(move.x, move.y);
    }
};

TEST_F(Sidestep, TheMoveIsAnnouncedBeforeTheFighterLeavesItsTile) {
    MoveWitness witness;
    // The dispatcher keeps a pointer to witness, a local object. It is disconnected before the
    // first ASSERT, which could otherwise leave the test with the pointer still registered.
    event::dispatcher.sink<event::MoveEvent>().connect<&MoveWitness::onMove>(witness);
    const auto fighter = makeFighter(5.5f, 6);
    const auto opponent = makeFighter(1, 1);
    game::handleTileMovementForAction(ActionEvent::EVADE_SLIP, fighter, opponent);
    event::dispatcher.sink<event::MoveEvent>().disconnect<&MoveWitness::onMove>(witness);

    ASSERT_EQ(witness.announced.size(), 1u);
    EXPECT_EQ(witness.seenInRegistry[0], std::make_pair(5.5f, 6.0f));
    const auto& lc = registry.get<LocationComponent>(fighter);
    EXPECT_EQ(witness.announced[0], std::make_pair(lc.x, lc.y));
    EXPECT_GT(std::abs(lc.x - 5.5f) + std::abs(lc.y - 6.0f), 0.0f);
    // A step adds or takes a whole tile, so 5.5 can become 4.5 or 6.5 and the half remains. One
    // half is exact in a float, so plain equality works.
    EXPECT_EQ(lc.x - std::floor(lc.x), 0.5f) << "the fraction is kept";
    // The list of entities on each tile must follow the move too, with the newcomer at its end.
    EXPECT_EQ(entitiesOn(static_cast<int>(lc.x), static_cast<int>(lc.y)).back(), fighter);
}

// The opponent stands next to the fighter, so the actions are turned down for what they are and
// not for distance.
TEST_F(Sidestep, OnlyTheFourEvasionsMove) {
    const auto fighter = makeFighter(5, 6);
    const auto opponent = makeFighter(5, 5);
    for (const auto action : {ActionEvent::PIN_CONTROL_ESCAPE, ActionEvent::BLOCK_SHIELD, ActionEvent::STRIKE_KICK}) {
        LogRecorder log;
        game::handleTileMovementForAction(action, fighter, opponent);
        EXPECT_EQ(log.count(std::string("Action ") + std::string(magic_enum::enum_name(action)) +
                            " does not require tile movement"),
                  1u);
        EXPECT_EQ(registry.get<LocationComponent>(fighter).y, 6);
    }
}

}  // namespace
