#include "worldgen/elevation_map.h"

#include <cmath>

#include "worldgen/db_perlin.h"

namespace util {

namespace {

struct Octave {
    double amplitude;
    double frequency;
};

std::vector<Octave> readOctaves(const nlohmann::json& noiseSteps) {
    std::vector<Octave> octaves;
    for (const auto& step : noiseSteps.at("frequencies")) {
        octaves.push_back({step.at("amplitude").get<double>(), step.at("frequency").get<double>()});
    }
    return octaves;
}

// The running total keeps only whole amplitudes, so weights below 1 can leave it at 0.
// Then the sum is normalised by the true total instead (the weights still act as
// relative weights), and a description with no weight at all gives flat ground.
double normalise(double sum, int integerTotal, double trueTotal) {
    if (integerTotal != 0) {
        return sum / integerTotal;
    }
    return trueTotal != 0.0 ? sum / trueTotal : 0.0;
}

// Noise dips below -0.5 now and then, making the sum negative; a fractional valley
// exponent has no real value there, so such cells lie at the bottom, 0.
double shape(double e, double valleyConstant) {
    if (e < 0.0 && valleyConstant != std::trunc(valleyConstant)) {
        return 0.0;
    }
    return std::pow(e, valleyConstant);
}

}  // namespace

void generatePerlinNoiseElevationMap(std::vector<std::vector<double>>& elevation, int worldWidth, int worldHeight,
                                     nlohmann::json noiseSteps, double octaveInputOffsetIncrement,
                                     double /*elevationFloorCutoff*/, double randomOffsetForSeed) {
    const std::vector<Octave> octaves = readOctaves(noiseSteps);
    const double valleyConstant = noiseSteps.at("valley_constant").get<double>();
    elevation.resize(worldWidth);
    for (auto& column : elevation) {
        column.resize(worldHeight);
    }
    for (int x = 0; x < worldWidth; ++x) {
        for (int y = 0; y < worldHeight; ++y) {
            const double nx = static_cast<double>(x) / worldWidth;
            const double ny = static_cast<double>(y) / worldHeight;
            double currentOctaveInputOffset = 0;
            int totalAmplitude = 0;
            double trueTotal = 0;
            double e = 0;
            for (const Octave& octave : octaves) {
                const double noise = db::perlin(octave.frequency * nx + currentOctaveInputOffset + randomOffsetForSeed,
                                                octave.frequency * ny + currentOctaveInputOffset);
                e += octave.amplitude * (noise + 0.5);
                currentOctaveInputOffset += octaveInputOffsetIncrement;
                totalAmplitude = static_cast<int>(totalAmplitude + octave.amplitude);
                trueTotal += octave.amplitude;
            }
            elevation[x][y] = shape(normalise(e, totalAmplitude, trueTotal), valleyConstant);
        }
    }
}

}  // namespace util
