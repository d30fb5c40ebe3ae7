// Where things are: positions, tiles and what a destroyed tile yields.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/compact_list.h"
#include "core/shared_text.h"

// Texts and lists of the tiles' records are shared or empty in nearly all of a world's million
// tiles: util::SharedText and util::CompactList keep what a tile holds to a few words.
struct LocationComponent {
    float x = 0;
    float y = 0;
    util::SharedText regionIdentifier;
    float prevX = 0;  // the tile the entity is listed on; the update hook moves it from here
    float prevY = 0;

    bool operator==(const LocationComponent&) const = default;
};

struct TileComponent {
    util::SharedText tileID;
    util::CompactList<entt::entity> entitiesOnTile;
    util::CompactList<entt::entity> liquidsOnTile;
    util::SharedText replacementOnDestroy;
    bool isImpassable = false;
    bool isDestructible = false;
    bool canBeMadeIntoMulch = false;
    static constexpr float itemOnTileDrawCycleTime = 2.0f;
    float itemOnTileDrawCycleTimer = 0;
    int itemDrawIndex = 0;
    static constexpr float liquidOnTileDrawCycleTime = 2.0f;
    float liquidOnTileDrawCycleTimer = 0;
    int liquidDrawIndex = 0;

    bool operator==(const TileComponent&) const = default;
};

struct DestructibleComponent {
    std::map<std::string, std::pair<int, int>> resultingItemIDsAndCount;  // item id -> (min, max) count
};
