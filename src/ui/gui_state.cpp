#include "ui/gui_state.h"

namespace gui {

Vector2 mouseClickTileLocationCache = {-1, -1};

}  // namespace gui
