#include "world/tile_map.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "core/components.h"
#include "world/world_state.h"

namespace {

// The list of the tile at a cell within bounds; null when the tile entity is gone (shutdown, tests).
util::CompactList<entt::entity>* listAt(entt::registry& registry, float x, float y, bool isBlood) {
    auto* tile = registry.try_get<TileComponent>(map[static_cast<unsigned>(x)][static_cast<unsigned>(y)]);
    if (!tile) return nullptr;
    return isBlood ? &tile->liquidsOnTile : &tile->entitiesOnTile;
}

void unlist(util::CompactList<entt::entity>* list, entt::entity entity) {
    if (list) list->erase(std::remove(list->begin(), list->end(), entity), list->end());
}

}  // namespace

namespace game {

void onLocationComponentUpdated(entt::registry& registry, entt::entity entity) {
    if (registry.all_of<TileComponent>(entity)) return;
    const bool isBlood = registry.all_of<BloodComponent>(entity);
    auto& lc = registry.get<LocationComponent>(entity);
    if (util::isTileWithinBounds({lc.prevX, lc.prevY})) {
        SPDLOG_DEBUG("[ECS] onLocationComponentUpdated [{}]. ({}, {}) -> ({}, {})", entity, lc.prevX, lc.prevY, lc.x,
                     lc.y);
        unlist(listAt(registry, lc.prevX, lc.prevY, isBlood), entity);
    }
    // Recorded even when the new position is off the map, so the next update looks on the tile
    // that really lists the entity. This must follow the unlisting, which needs the old values.
    lc.prevX = lc.x;
    lc.prevY = lc.y;
    if (util::isTileWithinBounds({lc.x, lc.y})) {
        if (auto* list = listAt(registry, lc.x, lc.y, isBlood)) list->push_back(entity);
    }
}

void onLocationComponentDestroyed(entt::registry& registry, entt::entity entity) {
    if (registry.all_of<TileComponent>(entity)) return;
    const bool isBlood = registry.all_of<BloodComponent>(entity);
    const auto& lc = registry.get<LocationComponent>(entity);
    if (util::isTileWithinBounds({lc.x, lc.y})) {
        SPDLOG_DEBUG("[ECS] location component destroyed for entity {}. Removing entity from tile {}, {}", entity,
                     lc.x, lc.y);
        // Looks on the current tile, not the previous one, so a moved entity must have had its
        // update signal before it is destroyed.
        unlist(listAt(registry, lc.x, lc.y, isBlood), entity);
    } else {
        SPDLOG_WARN("[ECS] location component destroyed for entity {}. Location is outside of map bounds: {}, {}",
                    entity, lc.x, lc.y);
    }
}

}  // namespace game

namespace init {

void initECS() {
    registry.on_update<LocationComponent>().connect<&game::onLocationComponentUpdated>();
    registry.on_destroy<LocationComponent>().connect<&game::onLocationComponentDestroyed>();
}

}  // namespace init

namespace util {

bool isTileWithinBounds(const Vector2& tileLoc) {
    // Without this test, map[0] below would read past an empty grid.
    if (map.empty()) return false;
    // Negative fractions are refused here; the cast in listAt would turn -0.5 into column 0.
    return tileLoc.x >= 0 && tileLoc.y >= 0 && tileLoc.x < static_cast<float>(map.size()) &&
           tileLoc.y < static_cast<float>(map[0].size());
}

float getDistance(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace util
