/*
 * Turns an evasive action into a change of position. The handler filters the action, then draws
 * directions until the offset function yields a tile other than the opponent's. The move is
 * announced before the location component is written, so handlers run by the trigger still read
 * the old coordinates there.
 */
#include "combat/sidestep.h"

#include <array>
#include <set>
#include <utility>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "services/events.h"
#include "services/random.h"
#include "world/components.h"
#include "world/world_state.h"

namespace game {
namespace {

// Tile offsets by direction; x grows to the east, y to the south.
constexpr std::array<std::pair<int, int>, 8> directionOffsets = {{
    {0, -1},   // NORTH
    {0, 1},    // SOUTH
    {1, 0},    // EAST
    {-1, 0},   // WEST
    {1, -1},   // NORTHEAST
    {-1, -1},  // NORTHWEST
    {1, 1},    // SOUTHEAST
    {-1, 1},   // SOUTHWEST
}};

const std::set<ActionEvent> evasionsThatMove = {ActionEvent::EVADE_DUCK, ActionEvent::EVADE_ROLL,
                                                ActionEvent::EVADE_JUMP_AWAY, ActionEvent::EVADE_SLIP};

}  // namespace

void applyOneTileMovement(Vector2& newLoc, MovementDirection direction) {
    // The enum value is the row index, so the table must keep the enum's order. A negative value
    // turns into a huge index and is rejected too, leaving newLoc unchanged.
    const auto index = static_cast<std::size_t>(direction);
    if (index >= directionOffsets.size()) {
        SPDLOG_ERROR("Invalid movement direction");
        return;
    }
    newLoc.x += static_cast<float>(directionOffsets[index].first);
    newLoc.y += static_cast<float>(directionOffsets[index].second);
}

void handleTileMovementForAction(ActionEvent action, entt::entity fighter, entt::entity opponent) {
    if (!evasionsThatMove.contains(action)) {
        SPDLOG_DEBUG("Action {} does not require tile movement", magic_enum::enum_name(action));
        return;
    }
    const auto& from = registry.get<LocationComponent>(fighter);
    const auto& opponentAt = registry.get<LocationComponent>(opponent);
    Vector2 newLoc;
    // Each draw restarts from the fighter's tile, so rejected steps do not add up. From (5, 5)
    // with the opponent at (6, 5), row 2 is redrawn; the other seven rows remain open.
    do {
        newLoc = {from.x, from.y};
        const int direction = rng::uniformInt(0, 7);
        applyOneTileMovement(newLoc, static_cast<MovementDirection>(direction));
    } while (newLoc.x == opponentAt.x && newLoc.y == opponentAt.y);
    SPDLOG_DEBUG("Moving fighter {} to new location due to action {}: ({}, {})", fighter,
                 magic_enum::enum_name(action), newLoc.x, newLoc.y);
    event::dispatcher.trigger(event::MoveEvent{fighter, newLoc.x, newLoc.y});
    registry.patch<LocationComponent>(fighter, [&](LocationComponent& lc) {
        lc.x = newLoc.x;
        lc.y = newLoc.y;
    });
}

}  // namespace game
