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

// The colour the frame is cleared to, under the world.
Color backgroundColour();
// Rectangles are then drawn from a solid white cell of the glyph atlas, so tile backgrounds and
// glyphs come from one texture and a frame's quads go to the GPU in a few draw calls, not in one
// for each switch between the two (two a tile). Keeps raylib's own when the atlas has no such cell.
// Returns whether the atlas took over.
bool drawShapesFromAtlas();

// Draws the visible world under `camera` (it begins and ends the camera's 2-D mode itself): the
// tiles' own glyphs from a texture drawn again only when they or the view change, and over them
// what stands or lies on the tiles, each frame.
void drawWorldMap(float deltaTime);
// Within drawWorldMap, a background of the colour the frame was cleared to is not drawn again:
// it would change no pixel but cost a rectangle for every floor tile.
void drawSpriteComponentASCII(entt::entity e);

Vector2 Vector2Subtract(Vector2 a, Vector2 b);
Vector2 Vector2Add(Vector2 a, Vector2 b);

}  // namespace graphics
