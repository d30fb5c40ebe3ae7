// World rendering: only the tiles in the camera's view (plus a one-tile margin),
// one glyph per tile: an entity standing there, else a liquid, else the tile.
#pragma once

#include <kelvaro_ecs/ecs.hpp>
#include <raylib.h>

struct TileComponent;

namespace graphics {

inline constexpr Vector2 origin{0, 0};

struct TileRange {
    int left, right, top, bottom;  // columns [left, right), rows [top, bottom)
};

// The tiles under the camera for a screen of the given size, padded by one and clamped to the map.
TileRange visibleTileRange(const Camera2D& cam, int screenW, int screenH, float tileW, float tileH, int columns,
                           int rows);

// Advances the tile's rotation timers and returns the entity to draw: a standing entity,
// else a liquid, else the tile itself.
entt::entity chooseEntityToDraw(TileComponent& tile, entt::entity tileEntity, float deltaTime);

void drawWorldMap(float deltaTime);
void drawSpriteComponentASCII(entt::entity e);

Vector2 Vector2Subtract(Vector2 a, Vector2 b);
Vector2 Vector2Add(Vector2 a, Vector2 b);

}  // namespace graphics
