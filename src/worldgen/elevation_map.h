// Elevation maps for terrain: several octaves of gradient noise summed, normalised and
// shaped by a valley exponent, all read from a noise description.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace util {

// Fills elevation[x][y] (sized by the caller to worldWidth columns of worldHeight rows).
// noiseSteps: {"frequencies": [{"amplitude": a, "frequency": f}, ...], "valley_constant": v}.
// Each octave adds amplitude * (noise + 0.5); the sum is divided by the running integer
// total of the amplitudes and raised to the valley constant. elevationFloorCutoff is unused.
void generatePerlinNoiseElevationMap(std::vector<std::vector<double>>& elevation, int worldWidth, int worldHeight,
                                     nlohmann::json noiseSteps, double octaveInputOffsetIncrement,
                                     double elevationFloorCutoff, double randomOffsetForSeed);

}  // namespace util
