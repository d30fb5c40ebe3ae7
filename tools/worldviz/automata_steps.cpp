#include <cmath>

#include <fmt/format.h>

#include "environment/cellular_automata.h"
#include "pictures.h"

namespace worldviz {

namespace {

constexpr Rgb wall{70, 80, 110};
constexpr int gap = 4;
constexpr float fullHeat = 3.5f;
constexpr float fullSmoke = 150.0f;

const std::vector<Rgb> heatColours{{0, 0, 0}, {120, 10, 0}, {230, 60, 0}, {255, 200, 40}, {255, 255, 230}};
const std::vector<Rgb> smokeColours{{0, 0, 0}, {70, 70, 75}, {160, 160, 165}, {250, 250, 250}};

// A room with a fire against its west side and a wall down the middle; only a doorway
// lets heat and smoke into the east half.
void buildRoom(int size) {
    ca_sim::init(size, size);
    const int wallX = size / 2;
    for (int y = 0; y < size; ++y) {
        const bool doorway = y > size / 2 && y <= size / 2 + size / 8;
        if (!doorway) {
            ca_sim::setBlockStatus(wallX, y, 1);
        }
    }
}

// The fire keeps burning: its cell is topped up before every pass.
void feedFire(int size) {
    ca_sim::addFullHeatTile(size / 3, size / 2);
    ca_sim::addFullSmokeTile(size / 3, size / 2);
}

// Square roots stretch the faint fringe, where most of the spreading shows.
RgbImage snapshot(int size, int scale, const std::vector<Rgb>& colours, float (*read)(int, int), float full) {
    RgbImage image(size * scale, size * scale);
    for (int x = 0; x < size; ++x) {
        for (int y = 0; y < size; ++y) {
            const Rgb colour = ca_sim::getBlockStatus(x, y) == 1 ? wall : ramp(colours, std::sqrt(read(x, y) / full));
            image.fillCell(x, y, scale, colour);
        }
    }
    return image;
}

}  // namespace

RgbImage automataSteps(int size, int scale) {
    const std::vector<int> shownAfter{1, 10, 40, 200};
    const int frame = size * scale;
    RgbImage image(static_cast<int>(shownAfter.size()) * (frame + gap) - gap, 2 * frame + gap, {255, 255, 255});
    buildRoom(size);
    int passes = 0;
    for (std::size_t column = 0; column < shownAfter.size(); ++column) {
        for (; passes < shownAfter[column]; ++passes) {
            feedFire(size);
            ca_sim::simulateHeat();
            ca_sim::simulateSmoke();
        }
        const int left = static_cast<int>(column) * (frame + gap);
        image.paste(snapshot(size, scale, heatColours, ca_sim::getHeatAt, fullHeat), left, 0);
        image.paste(snapshot(size, scale, smokeColours, ca_sim::getSmokeAt, fullSmoke), left, frame + gap);
    }
    fmt::print("automata: heat and smoke after {} passes\n", fmt::join(shownAfter, ", "));
    return image;
}

}  // namespace worldviz
