// Where things are: positions, tiles and what a destroyed tile yields.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

struct LocationComponent {
    float x = 0;
    float y = 0;
    std::string regionIdentifier;
    float prevX = 0;  // the tile the entity is listed on; the update hook moves it from here
    float prevY = 0;

    bool operator==(const LocationComponent&) const = default;
};

struct TileComponent {
    std::string tileID;
    bool isImpassable = false;
    std::vector<entt::entity> entitiesOnTile;
    std::vector<entt::entity> liquidsOnTile;
    std::string replacementOnDestroy;
    bool isDestructible = false;
    bool canBeMadeIntoMulch = false;
    const float itemOnTileDrawCycleTime = 2.0f;
    float itemOnTileDrawCycleTimer = 0;
    int itemDrawIndex = 0;
    const float liquidOnTileDrawCycleTime = 2.0f;
    float liquidOnTileDrawCycleTimer = 0;
    int liquidDrawIndex = 0;

    bool operator==(const TileComponent&) const = default;
};

struct DestructibleComponent {
    std::map<std::string, std::pair<int, int>> resultingItemIDsAndCount;  // item id -> (min, max) count
};
