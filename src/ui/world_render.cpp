#include "ui/world_render.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <rlgl.h>
#include <spdlog/spdlog.h>

#include "content/colors.h"
#include "content/content.h"
#include "core/components.h"
#include "sim/fixed_step.h"
#include "ui/frame_stats.h"
#include "ui/tweening.h"
#include "ui/view_state.h"
#include "world/world_state.h"

namespace graphics {
namespace {

constexpr float cellSize = 20.0f;  // world units per tile, whatever the atlas cell size
// Extra tiles on each side of the view, so a glyph reaching out of its own tile still shows at the
// screen's edge. On the right and bottom it also turns the last cell into an exclusive bound.
constexpr int pad = 1;
constexpr int solidCell = 219;  // CP437's full block

// What the frame under the world this drawing was cleared to; none outside drawWorldMap.
Color clearedTo{0, 0, 0, 0};

bool sameColour(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Every pixel of the rectangle is opaque white.
bool solidWhite(const Image& image, Rectangle r) {
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            if (!sameColour(GetImageColor(image, x, y), WHITE)) return false;
        }
    }
    return true;
}

// Finds the glyph to draw now, as a pointer into the component itself, so drawSpriteComponentASCII
// can recolour it. An animation component wins over a plain sprite; with an empty queue its
// default animation plays. An index past the end of the queue or of the frame list gives null, and
// the entity is skipped without a log line.
SpriteComponentASCII* currentGlyph(entt::entity e) {
    if (auto* aqc = registry.try_get<AnimationQueueComponent>(e)) {
        if (!aqc->animationQueue.empty() &&
            static_cast<std::size_t>(aqc->currentAnimationIndex) >= aqc->animationQueue.size()) {
            return nullptr;
        }
        auto& animation =
            aqc->animationQueue.empty() ? aqc->defaultAnimation : aqc->animationQueue[aqc->currentAnimationIndex];
        if (animation.currentAnimIndex >= animation.animationList.size()) return nullptr;
        return &animation.animationList[animation.currentAnimIndex].first;
    }
    if (auto* sc = registry.try_get<SpriteComponentASCII>(e)) return sc;
    SPDLOG_ERROR("Entity {} has no sprite or animation component. Nothing to draw.", e);
    return nullptr;
}

// A tile's own glyph as the ground texture holds it.
struct GroundCell {
    bool inGround = false;  // false: the tile is drawn each frame (animated, designated, or not the size of its cell)
    Rectangle source{};
    Color fg{};
    Color bg{};
    bool noForeground = false;
    bool noBackground = false;
};

bool sameRectangle(const Rectangle& a, const Rectangle& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool sameCell(const GroundCell& a, const GroundCell& b) {
    return a.inGround == b.inGround && sameRectangle(a.source, b.source) && sameColour(a.fg, b.fg) &&
           sameColour(a.bg, b.bg) && a.noForeground == b.noForeground && a.noBackground == b.noBackground;
}

// What the ground texture was drawn for: the camera, the screen, the tiles and the colour under them.
struct GroundView {
    Camera2D camera{};
    int width = 0;
    int height = 0;
    TileRange range{};
    Color background{};
};

// The comparison is exact, so the ground is redrawn on each frame in which the camera moved or
// zoomed, however little.
bool sameView(const GroundView& a, const GroundView& b) {
    return a.camera.target.x == b.camera.target.x && a.camera.target.y == b.camera.target.y &&
           a.camera.offset.x == b.camera.offset.x && a.camera.offset.y == b.camera.offset.y &&
           a.camera.zoom == b.camera.zoom && a.camera.rotation == b.camera.rotation && a.width == b.width &&
           a.height == b.height && a.range.left == b.range.left && a.range.right == b.range.right &&
           a.range.top == b.range.top && a.range.bottom == b.range.bottom && sameColour(a.background, b.background);
}

// The tiles' own glyphs drawn once into a texture the size of the screen, drawn again only when
// the camera, the screen or a tile's glyph changes: a frame then shows the texture and draws over
// it only what stands or lies on the tiles, instead of a glyph and a background for every tile
// (which was most of a frame's time with the GPU in software).
struct Ground {
    RenderTexture2D texture{};
    GroundView view{};
    std::vector<GroundCell> cells;  // the visible tiles column by column, as last drawn
    bool drawn = false;
};
Ground ground;

GroundCell groundCell(entt::entity tile, int column, int row) {
    const auto& reg = std::as_const(registry);
    // A tile that animates, carries a designation or glides can look different from frame to
    // frame, so caching it would force constant redraws.
    if (reg.any_of<AnimationQueueComponent, TaskDesignationDisplayComponent, TweenedLocationComponent>(tile)) return {};
    const auto* sc = reg.try_get<SpriteComponentASCII>(tile);
    const auto* lc = reg.try_get<LocationComponent>(tile);
    // drawSpriteComponentASCII draws a glyph at its source size and its location, redrawGround at
    // 20 by 20 on the map index. Both give the same picture only if the frame is 20 by 20 and the
    // location equals the index: for tile (3, 2), the square at (60, 40).
    if (!sc || !lc || sc->spriteFrame.width != cellSize || sc->spriteFrame.height != cellSize ||
        lc->x != static_cast<float>(column) || lc->y != static_cast<float>(row)) {
        return {};
    }
    return {true, sc->spriteFrame, sc->fgColor, sc->bgColor, sc->noForegroundColor, sc->noBackgroundColor};
}

bool groundUnchanged(const GroundView& view, const std::vector<GroundCell>& cells) {
    return ground.drawn && sameView(ground.view, view) &&
           std::equal(cells.begin(), cells.end(), ground.cells.begin(), ground.cells.end(), sameCell);
}

void redrawGround(const GroundView& view) {
    if (ground.texture.id == 0 || ground.texture.texture.width != view.width ||
        ground.texture.texture.height != view.height) {
        if (ground.texture.id != 0) UnloadRenderTexture(ground.texture);
        ground.texture = LoadRenderTexture(view.width, view.height);
    }
    BeginTextureMode(ground.texture);
    ClearBackground(view.background);
    // Rows stored top first, as the window's own buffer keeps them, so that a glyph's texel edge
    // falling exactly on a pixel's centre is rounded the same way as on the screen.
    rlMatrixMode(RL_PROJECTION);
    rlLoadIdentity();
    // Bottom 0 and top height turn the image over compared with raylib's usual texture projection,
    // so y = 0 lands in the texture's first row. showGround turns it back when copying.
    rlOrtho(0, view.width, 0, view.height, 0, 1);
    rlMatrixMode(RL_MODELVIEW);
    // The turned-over projection reverses the winding of the quads; with culling on they would be
    // dropped as back faces.
    rlDisableBackfaceCulling();
    BeginMode2D(view.camera);
    std::size_t at = 0;
    for (int i = view.range.left; i < view.range.right; ++i) {
        for (int j = view.range.top; j < view.range.bottom; ++j) {
            // The index advances even for cells that are skipped, to stay in step with the order
            // in which drawWorldMap pushed them. Skipped cells keep the background colour.
            const auto& cell = ground.cells[at++];
            if (!cell.inGround) continue;
            const Rectangle dest{cellSize * static_cast<float>(i), cellSize * static_cast<float>(j), cellSize, cellSize};
            if (!cell.noBackground && !sameColour(cell.bg, view.background)) {
                DrawRectangle(static_cast<int>(dest.x), static_cast<int>(dest.y), static_cast<int>(dest.width),
                              static_cast<int>(dest.height), cell.bg);
            }
            DrawTexturePro(spriteAtlas, cell.source, dest, origin, 0.0f, cell.noForeground ? WHITE : cell.fg);
        }
    }
    EndMode2D();
    // rlgl only queues quads, so they must be flushed while culling is still off and the texture
    // is still the target.
    rlDrawRenderBatchActive();
    rlEnableBackfaceCulling();
    EndTextureMode();
}

// Copies the ground to the screen as it is, pixel for pixel: a framebuffer copy, which the
// software GPU does as a plain copy, rather than a textured quad it would shade.
void showGround(const GroundView& view, std::vector<GroundCell> cells) {
    if (!groundUnchanged(view, cells)) {
        ground.cells = std::move(cells);
        ground.view = view;
        redrawGround(view);
        ground.drawn = true;
    }
    // Flushes what was queued for the window earlier, which would otherwise be drawn later, on top
    // of the ground.
    rlDrawRenderBatchActive();
    rlBindFramebuffer(RL_READ_FRAMEBUFFER, ground.texture.id);
    rlBindFramebuffer(RL_DRAW_FRAMEBUFFER, 0);
    constexpr int colourBuffer = 0x00004000;  // GL_COLOR_BUFFER_BIT
    // The destination runs from y = height down to 0, which turns the top-first rows upright,
    // since row 0 of the window's framebuffer is its bottom.
    rlBlitFramebuffer(0, 0, view.width, view.height, 0, view.height, view.width, 0, colourBuffer);
    rlDisableFramebuffer();
}

// The result is in tiles, not pixels. The entity must have a LocationComponent; a tween, if
// present, overrides it, so a gliding creature is drawn between tiles.
Vector2 drawPosition(entt::entity e) {
    const auto& lc = registry.get<LocationComponent>(e);
    if (const auto* tc = registry.try_get<TweenedLocationComponent>(e)) return tweening::currentValue(*tc, {lc.x, lc.y});
    return {lc.x, lc.y};
}

void showRenderDebugWindow(Vector2 mouseWorld, Vector2 center, Vector2 offset, Vector2 topLeft, Vector2 bottomRight,
                           float w, float h, const TileRange& r) {
    if (!debugRenderWindowShowing) return;
    ImGui::Begin("Render debug", &debugRenderWindowShowing);
    const auto line = [](const std::string& text) { ImGui::TextUnformatted(text.c_str()); };
    line(fmt::format("Mouse World Pos ({}, {})  Zoom {}", mouseWorld.x, mouseWorld.y, camera.zoom));
    line(fmt::format("Camera center: ({}, {}) offset: ({}, {})", camera.target.x, camera.target.y, camera.offset.x,
                     camera.offset.y));
    line(fmt::format("Camera center (world): ({}, {}) offset: ({}, {})", center.x, center.y, offset.x, offset.y));
    line(fmt::format("Camera top left (world) ({}, {})  bottom right ({}, {})", topLeft.x, topLeft.y, bottomRight.x,
                     bottomRight.y));
    line(fmt::format("Tile dimensions in pixels w={}, h={}", w, h));
    line(fmt::format("Render confines: left({}) right({}) top({}) bottom({})", r.left, r.right, r.top, r.bottom));
    const auto rates = frame_stats::lastSecond();
    line(fmt::format("Frame time {:.1f} ms (slowest {:.1f} ms), {} frames a second", rates.frameMilliseconds,
                     rates.slowestMilliseconds, rates.framesPerSecond));
    line(fmt::format("Simulation {} steps a second ({}x speed)", rates.stepsPerSecond, sim::speedMultiplier));
    ImGui::End();
}

}  // namespace

Color backgroundColour() { return util::getColor("STEAM_LORDS_PALETTE_170e19"); }

// Needs the atlas and spriteDrawFrames loaded first. A 20 by 20 cell at (220, 160), for example,
// is tested and used as the 18 by 18 area at (221, 161).
bool drawShapesFromAtlas() {
    const auto frame = spriteDrawFrames.find(solidCell);
    if (spriteAtlas.id == 0 || frame == spriteDrawFrames.end()) return false;
    // One pixel in from the cell's edge, so no neighbour's pixel is ever sampled.
    const Rectangle inner{frame->second.x + 1, frame->second.y + 1, frame->second.width - 2, frame->second.height - 2};
    if (inner.width < 1 || inner.height < 1) return false;
    Image image = LoadImageFromTexture(spriteAtlas);
    const bool solid = image.data != nullptr && inner.x + inner.width <= static_cast<float>(image.width) &&
                       inner.y + inner.height <= static_cast<float>(image.height) && solidWhite(image, inner);
    UnloadImage(image);
    if (solid) SetShapesTexture(spriteAtlas, inner);
    return solid;
}

Vector2 Vector2Subtract(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
Vector2 Vector2Add(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }

// Half the screen divided by the zoom is the reach on each side of the centre; rotation is not
// part of it. An 800 by 600 screen at zoom 1 centred on (400, 300) with 20-pixel tiles covers (0,
// 0) to (800, 600): columns [0, 41) and rows [0, 31) on a 100 by 100 map.
TileRange visibleTileRange(const Camera2D& cam, int screenW, int screenH, float tileW, float tileH, int columns,
                           int rows) {
    const Vector2 center = GetScreenToWorld2D({screenW / 2.0f, screenH / 2.0f}, cam);
    const Vector2 offset = {static_cast<float>(screenW / 2) * (1.0f / cam.zoom),
                            static_cast<float>(screenH / 2) * (1.0f / cam.zoom)};
    const Vector2 topLeft = Vector2Subtract(center, offset);
    const Vector2 bottomRight = Vector2Add(center, offset);
    const auto cell = [](float pixel, float size) {
        return static_cast<int>(static_cast<float>(static_cast<int>(pixel)) / size);
    };
    return {std::max(0, cell(topLeft.x, tileW) - pad), std::min(columns, cell(bottomRight.x, tileW) + pad),
            std::max(0, cell(topLeft.y, tileH) - pad), std::min(rows, cell(bottomRight.y, tileH) + pad)};
}

// Call it once per tile and frame, since each call moves the timers on; the timers of tiles
// outside the view stand still.
entt::entity chooseEntityToDraw(TileComponent& tile, entt::entity tileEntity, float deltaTime) {
    const int entityCount = static_cast<int>(tile.entitiesOnTile.size());
    tile.itemOnTileDrawCycleTimer += deltaTime;
    if (tile.itemOnTileDrawCycleTimer >= tile.itemOnTileDrawCycleTime) {
        tile.itemOnTileDrawCycleTimer = 0;
        if (++tile.itemDrawIndex >= entityCount) tile.itemDrawIndex = 0;
    }
    // The liquid timer runs every frame, but is tested only while a liquid is shown.
    tile.liquidOnTileDrawCycleTimer += deltaTime;
    if (tile.liquidDrawIndex < 0) tile.liquidDrawIndex = 0;
    // After an entity leaves, the index can point past the end; the tile then shows its liquid or
    // itself until the next turn wraps the index.
    if (entityCount > 0 && tile.itemDrawIndex < entityCount) return tile.entitiesOnTile[tile.itemDrawIndex];

    const int liquidCount = static_cast<int>(tile.liquidsOnTile.size());
    if (liquidCount > 0) {
        if (tile.liquidOnTileDrawCycleTimer >= tile.liquidOnTileDrawCycleTime) {
            tile.liquidOnTileDrawCycleTimer = 0;
            if (++tile.liquidDrawIndex >= liquidCount) tile.liquidDrawIndex = 0;
        }
        if (tile.liquidDrawIndex < liquidCount) return tile.liquidsOnTile[tile.liquidDrawIndex];
    }
    return tileEntity;
}

void drawWorldMap(float deltaTime) {
    if (map.empty() || map[0].empty()) return;
    const auto& frame0 = registry.get<SpriteComponentASCII>(map[0][0]).spriteFrame;
    const float w = frame0.width > 0 ? frame0.width : cellSize;
    const float h = frame0.height > 0 ? frame0.height : cellSize;
    const int screenW = GetScreenWidth();
    const int screenH = GetScreenHeight();
    const auto range = visibleTileRange(camera, screenW, screenH, w, h, static_cast<int>(map.size()),
                                        static_cast<int>(map[0].size()));

    const Vector2 center = GetScreenToWorld2D({screenW / 2.0f, screenH / 2.0f}, camera);
    const Vector2 offset = {static_cast<float>(screenW / 2) * (1.0f / camera.zoom),
                            static_cast<float>(screenH / 2) * (1.0f / camera.zoom)};
    showRenderDebugWindow(GetScreenToWorld2D(GetMousePosition(), camera), center, offset,
                          Vector2Subtract(center, offset), Vector2Add(center, offset), w, h, range);

    clearedTo = backgroundColour();
    // Each visible tile: its own glyph goes to the ground when it can, else it is drawn this
    // frame; what stands or lies on it is drawn this frame after every tile, so that one moving
    // between tiles shows whole over both, whichever way each is drawn.
    const GroundView view{camera, screenW, screenH, range, clearedTo};
    std::vector<GroundCell> cells;
    cells.reserve(static_cast<std::size_t>(std::max(0, range.right - range.left) * std::max(0, range.bottom - range.top)));
    std::vector<Vector2> erased;
    std::vector<entt::entity> tilesNow;
    std::vector<entt::entity> onTop;
    for (int i = range.left; i < range.right; ++i) {
        for (int j = range.top; j < range.bottom; ++j) {
            const auto tileEntity = map[i][j];
            const auto chosen = chooseEntityToDraw(registry.get<TileComponent>(tileEntity), tileEntity, deltaTime);
            cells.push_back(groundCell(tileEntity, i, j));
            if (chosen == tileEntity) {
                if (!cells.back().inGround) tilesNow.push_back(tileEntity);
                continue;
            }
            if (cells.back().inGround) erased.push_back({static_cast<float>(i), static_cast<float>(j)});
            onTop.push_back(chosen);
        }
    }
    showGround(view, std::move(cells));
    BeginMode2D(camera);
    for (const Vector2 cell : erased) {
        DrawRectangle(static_cast<int>(cellSize * cell.x), static_cast<int>(cellSize * cell.y), static_cast<int>(cellSize),
                      static_cast<int>(cellSize), clearedTo);
    }
    for (const auto e : tilesNow) drawSpriteComponentASCII(e);
    for (const auto e : onTop) drawSpriteComponentASCII(e);
    registry.view<PlantComponent, LocationComponent>().each(
        [](entt::entity e, PlantComponent&, LocationComponent&) { drawSpriteComponentASCII(e); });
    EndMode2D();
    clearedTo = {0, 0, 0, 0};
}

void drawSpriteComponentASCII(entt::entity e) {
    SpriteComponentASCII* glyph = currentGlyph(e);
    if (!glyph) return;
    auto& sc = *glyph;
    if (registry.all_of<TaskDesignationDisplayComponent>(e)) {
        sc.fgColor = util::getColor("PALE GOLDENROD");
        sc.bgColor = util::getColor("DARK GOLDENROD");
    }
    const Vector2 pos = drawPosition(e);
    const Rectangle source = sc.spriteFrame;
    // Centres a glyph of another size on its tile: a 32 by 32 frame on tile (3, 2) starts at (54,
    // 34), six units beyond the tile on each side.
    const Rectangle dest{cellSize * pos.x - (source.width - cellSize) / 2, cellSize * pos.y - (source.height - cellSize) / 2,
                         source.width, source.height};
    if (!sc.noBackgroundColor && !sameColour(sc.bgColor, clearedTo)) {
        DrawRectangle(static_cast<int>(dest.x), static_cast<int>(dest.y), static_cast<int>(dest.width),
                      static_cast<int>(dest.height), sc.bgColor);
    }
    DrawTexturePro(spriteAtlas, source, dest, origin, 0.0f, sc.noForegroundColor ? WHITE : sc.fgColor);
}

}  // namespace graphics
