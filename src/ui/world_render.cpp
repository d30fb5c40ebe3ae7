#include "ui/world_render.h"

#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include "content/colors.h"
#include "core/components.h"
#include "sim/fixed_step.h"
#include "ui/frame_stats.h"
#include "ui/tweening.h"
#include "ui/view_state.h"
#include "world/world_state.h"

namespace graphics {
namespace {

constexpr float cellSize = 20.0f;  // world units per tile, whatever the atlas cell size
constexpr int pad = 1;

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

Vector2 Vector2Subtract(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
Vector2 Vector2Add(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }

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

    for (int i = range.left; i < range.right; ++i) {
        for (int j = range.top; j < range.bottom; ++j) {
            const auto tileEntity = map[i][j];
            drawSpriteComponentASCII(chooseEntityToDraw(registry.get<TileComponent>(tileEntity), tileEntity, deltaTime));
        }
    }
    registry.view<PlantComponent, LocationComponent>().each(
        [](entt::entity e, PlantComponent&, LocationComponent&) { drawSpriteComponentASCII(e); });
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
    const Rectangle dest{cellSize * pos.x - (source.width - cellSize) / 2, cellSize * pos.y - (source.height - cellSize) / 2,
                         source.width, source.height};
    if (!sc.noBackgroundColor) {
        DrawRectangle(static_cast<int>(dest.x), static_cast<int>(dest.y), static_cast<int>(dest.width),
                      static_cast<int>(dest.height), sc.bgColor);
    }
    DrawTexturePro(spriteAtlas, source, dest, origin, 0.0f, sc.noForegroundColor ? WHITE : sc.fgColor);
}

}  // namespace graphics
