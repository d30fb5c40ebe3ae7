// A small grid of plain floor tiles in the global registry and map, with the tile
// hooks connected; everything is cleared again when the fixture goes away.
#pragma once

#include <kelvaro_ecs/ecs.hpp>

namespace testsupport {

class SmallWorld {
public:
    SmallWorld(int width, int height);
    ~SmallWorld();
    SmallWorld(const SmallWorld&) = delete;
    SmallWorld& operator=(const SmallWorld&) = delete;

    // Creates an entity and places it on the map through the update signal.
    static entt::entity place(float x, float y);
    static entt::entity tile(int x, int y);
};

}  // namespace testsupport
