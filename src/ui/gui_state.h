// GUI state shared with input: the tile of the last right-click.
#pragma once

#include <raylib.h>

namespace gui {

// Column and row of the last right-click inside the map; (-1, -1) otherwise.
extern Vector2 mouseClickTileLocationCache;

}  // namespace gui
