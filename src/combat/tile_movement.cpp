#include "combat/tile_movement.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "combat/traced_draws.h"
#include "core/components.h"
#include "core/draw_trace.h"
#include "services/events.h"
#include "services/random.h"
#include "world/world_state.h"

namespace game {
namespace {

using MD = MovementDirection;

// Looked up by key, so the order of the entries does not matter.
const std::map<MovementDirection, Vector2> directionOffsets = {
    {MD::NORTH, {0, -1}},     {MD::SOUTH, {0, 1}},      {MD::EAST, {1, 0}},       {MD::WEST, {-1, 0}},
    {MD::NORTHEAST, {1, -1}}, {MD::NORTHWEST, {-1, -1}}, {MD::SOUTHEAST, {1, 1}}, {MD::SOUTHWEST, {-1, 1}},
};

const ActionEvent sidesteps[] = {ActionEvent::EVADE_DUCK, ActionEvent::EVADE_ROLL, ActionEvent::EVADE_JUMP_AWAY,
                                 ActionEvent::EVADE_SLIP};

// A fighter in a corner may draw a wall many times; past this many it stays where it is.
constexpr int maxWallHits = 16;

// An impassable tile of the map (the cave world's rock); off the map is left as it was.
bool isWall(Vector2 at) {
    // Tested before the casts, because converting a negative float to an unsigned type is
    // undefined.
    if (at.x < 0 || at.y < 0) return false;
    const auto x = static_cast<std::size_t>(at.x);
    const auto y = static_cast<std::size_t>(at.y);
    // The column is checked before its own length is read; map is indexed x first, then y.
    if (x >= map.size() || y >= map[x].size()) return false;
    const auto* tile = std::as_const(registry).try_get<TileComponent>(map[x][y]);
    return tile != nullptr && tile->isImpassable;
}

const std::vector<std::string>& directionNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto name : magic_enum::enum_names<MovementDirection>()) out.emplace_back(name);
        return out;
    }();
    return names;
}

void noteSidestep(trace::Recorder& recorder, entt::entity fighter, ActionEvent action, int direction) {
    const auto* info = registry.try_get<InfoComponent>(fighter);
    traced::pick(recorder, trace::Decision::SIDESTEP, info ? info->name.str() : std::string(), std::string(magic_enum::enum_name(action)),
                 direction, directionNames());
}

}  // namespace

void applyOneTileMovement(Vector2& newLoc, MovementDirection direction) {
    const auto offset = directionOffsets.find(direction);
    if (offset == directionOffsets.end()) {
        SPDLOG_ERROR("Invalid movement direction");
        return;
    }
    newLoc.x += offset->second.x;
    newLoc.y += offset->second.y;
}

void handleTileMovementForAction(ActionEvent action, entt::entity fighter, entt::entity opponent) {
    if (std::find(std::begin(sidesteps), std::end(sidesteps), action) == std::end(sidesteps)) {
        SPDLOG_DEBUG("Action {} does not require tile movement", magic_enum::enum_name(action));
        return;
    }
    const auto& from = registry.get<LocationComponent>(fighter);
    const auto& blocked = registry.get<LocationComponent>(opponent);
    Vector2 newLoc;
    int wallsHit = 0;
    do {
        newLoc = {from.x, from.y};
        const int direction = rng::uniformInt(0, 7);
        if (auto* r = trace::recorder()) noteSidestep(*r, fighter, action, direction);
        applyOneTileMovement(newLoc, static_cast<MovementDirection>(direction));
        if (isWall(newLoc) && ++wallsHit > maxWallHits) {
            SPDLOG_DEBUG("Fighter {} is hemmed in by walls and does not step aside", fighter);
            return;
        }
    } while ((newLoc.x == blocked.x && newLoc.y == blocked.y) || isWall(newLoc));

    SPDLOG_DEBUG("Moving fighter {} to new location due to action {}: ({}, {})", fighter, magic_enum::enum_name(action),
                 newLoc.x, newLoc.y);
    // Listeners still see the old position.
    event::dispatcher.trigger(event::MoveEvent{fighter, newLoc.x, newLoc.y});
    registry.patch<LocationComponent>(fighter, [&](LocationComponent& location) {
        location.x = newLoc.x;
        location.y = newLoc.y;
    });
}

}  // namespace game
