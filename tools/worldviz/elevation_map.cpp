/*
 * Fills a grid with noise, finds its lowest and highest values, and colours each cell by where it
 * lies between them. Colours are therefore relative to one map, and the printed range gives the
 * real heights.
 */
#include <algorithm>

#include <fmt/format.h>

#include "pictures.h"
#include "worldgen/elevation_map.h"

namespace worldviz {

RgbImage elevationMap(const nlohmann::json& noise, int width, int height, int scale) {
    // Indexed as [x][y], one inner vector per column. Both sizes must be at least 1, because the
    // range search starts from [0][0].
    std::vector<std::vector<double>> elevation(width, std::vector<double>(height));
    util::generatePerlinNoiseElevationMap(elevation, width, height, noise, noise.value("octave_offset", 0.0), 0.0,
                                          noise.value("seed_offset", 0.0));
    double lowest = elevation[0][0];
    double highest = elevation[0][0];
    for (const auto& column : elevation) {
        lowest = std::min(lowest, *std::min_element(column.begin(), column.end()));
        highest = std::max(highest, *std::max_element(column.begin(), column.end()));
    }
    fmt::print("elevation: {:.3f} to {:.3f}\n", lowest, highest);

    // Valley floors in blue, lowlands green, highlands brown, peaks white, spread over the
    // map's own range.
    const std::vector<Rgb> stops{{20, 40, 110}, {50, 110, 170}, {70, 140, 70}, {130, 170, 80},
                                 {150, 120, 70}, {110, 90, 70}, {240, 240, 240}};
    // A completely flat map would divide by zero; a range of 1 gives every cell the first colour
    // instead.
    const double range = highest > lowest ? highest - lowest : 1.0;
    RgbImage image(width * scale, height * scale);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            // With heights from -0.5 to 1.5, a cell at 0.5 gives t = 0.5, which is the fourth of
            // the seven stops.
            image.fillCell(x, y, scale, ramp(stops, (elevation[x][y] - lowest) / range));
        }
    }
    return image;
}

}  // namespace worldviz
