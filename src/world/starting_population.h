// The creatures that exist when the main game begins: the fighters, bystanders and bears
// "config.json" asks for (two fighters and a bystander between them by default), a buckler
// each, and the camera-focus entity gliding to fighter one.
#pragma once

#include <memory>
#include <vector>

#include "core/raylib_types.h"
#include "world/world_state.h"  // the globals that record the created entities

namespace game {

// The passable tiles of the largest region joined side by side, in column order; creatures start there.
std::vector<Vector2> largestFloorRegion();

// Hands the next init() the largest floor region of the tiles as they are, found earlier by
// largestFloorRegion() (a world put back as it was saved has the region found when saving), so
// init() need not search the whole map again. init() takes it once; a change to the tiles
// before that call must withdraw it (an empty pointer).
void offerFloorRegion(std::shared_ptr<const std::vector<Vector2>> region);

// Creates the starting population and starts the game paused.
void init();

// The camera-focus entity glides to the centre of a tile as it does to fighter one at the start.
void glideCameraToTile(float x, float y);

}  // namespace game
