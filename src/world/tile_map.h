// The tile grid's bookkeeping: the hooks that keep every tile's entity and liquid
// lists in step with LocationComponent, the bounds test and the distance measure.
#pragma once

#include <kelvaro_ecs/ecs.hpp>

#include "core/raylib_types.h"

namespace game {

// Connected to the update signal of LocationComponent: lists the entity on its new tile.
void onLocationComponentUpdated(entt::registry& registry, entt::entity entity);
// Connected to the destroy signal of LocationComponent: unlists the entity.
void onLocationComponentDestroyed(entt::registry& registry, entt::entity entity);

}  // namespace game

namespace init {

// Connects the two hooks; connecting twice keeps one connection.
void initECS();

}  // namespace init

namespace util {

bool isTileWithinBounds(const Vector2& tileLoc);
float getDistance(float x1, float y1, float x2, float y2);

}  // namespace util
