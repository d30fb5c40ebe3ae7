// The three pictures of the world-building modules.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "image.h"

namespace worldviz {

// A joined cave system: rock, cave floor (one tint per cave) and corridors.
RgbImage caveMap(int width, int height, int scale);
// An elevation map from a noise description, shaded from deep valley to peak.
RgbImage elevationMap(const nlohmann::json& noise, int width, int height, int scale);
// Heat (top row) and smoke (bottom row) after the given numbers of passes, spreading
// from a fire and a smoke source in a room whose wall has a doorway.
RgbImage automataSteps(int size, int scale);

}  // namespace worldviz
