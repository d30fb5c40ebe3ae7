/*
 * Owns the grids and pass timers of the simulation and gives bounds-checked access to the cells.
 * Each update adds scaled time to three separate timers, and a timer that reaches its threshold
 * runs its diffusion pass once and restarts. init must run before cells are seeded, since the
 * seeding functions index the grids directly.
 */
#include "environment/cellular_automata.h"

#include <algorithm>
#include <limits>

#include "services/random.h"

namespace ca_sim {

int MAP_HEIGHT = 16;
int MAP_WIDTH = 16;
std::vector<std::vector<int>> blocks;
std::vector<std::vector<int>> waterBlocks;
std::vector<std::vector<float>> pressure;
std::vector<std::vector<float>> newPressure;
std::vector<std::vector<float>> heat;
std::vector<std::vector<float>> newHeat;
std::vector<std::vector<float>> smoke;
std::vector<std::vector<float>> newSmoke;
std::vector<std::vector<float>> fireDamage;
float currentTicksFire = 0;
float currentTicksWater = 0;
float currentTicksSmoke = 0;
float currentTicksItemFire = 0;

namespace {

// Real time is scaled down so that passes stay rare.
constexpr float tickScale = 10000000.0f;
constexpr float heatPassThreshold = 1.0f;
constexpr float waterPassThreshold = 1.0f;
// Smoke needs twenty times the accumulated time of a heat or water pass.
constexpr float smokePassThreshold = 20.0f;

constexpr float fullWater = 40.0f;
constexpr float fullHeat = 3.5f;
constexpr float fullSmoke = 150.0f;
constexpr float lightSmoke = 50.0f;
constexpr float randomSmokeScale = 5.0f;

template <typename T>
void resetGrid(std::vector<std::vector<T>>& grid) {
    grid.assign(MAP_WIDTH, std::vector<T>(MAP_HEIGHT, T{}));
}

template <typename T>
bool inGrid(const std::vector<std::vector<T>>& grid, int x, int y) {
    // The column test comes before front(), which must not be called on a grid without columns, as
    // before init.
    return x >= 0 && x < static_cast<int>(grid.size()) && y >= 0 && y < static_cast<int>(grid.front().size());
}

template <typename T>
T cellOrZero(const std::vector<std::vector<T>>& grid, int x, int y) {
    return inGrid(grid, x, y) ? grid[x][y] : T{};
}

// An accumulator past its threshold is capped there, so a long frame runs one pass only.
void runWhenDue(float& ticks, float threshold, void (*pass)()) {
    if (ticks > threshold) {
        ticks = threshold;
    }
    // Exact equality works because of the cap above. The surplus is dropped: steps of 0.4 against
    // a threshold of 1 run a pass on every third call, and the extra 0.2 is lost.
    if (ticks == threshold) {
        pass();
        ticks = 0;
    }
}

}  // namespace

void init(int mapHeight, int mapWidth) {
    // Both sizes must be set before the loops, because resetGrid reads them.
    MAP_HEIGHT = mapHeight;
    MAP_WIDTH = mapWidth;
    for (auto* grid : {&blocks, &waterBlocks}) {
        resetGrid(*grid);
    }
    for (auto* grid : {&pressure, &newPressure, &heat, &newHeat, &smoke, &newSmoke, &fireDamage}) {
        resetGrid(*grid);
    }
    // resetGrid left the water gates at 0, which is open, so they are closed here; the heat and
    // smoke gates stay open.
    setAllWaterBlocksToInert();
}

void setAllWaterBlocksToInert() {
    for (auto& column : waterBlocks) {
        std::fill(column.begin(), column.end(), 1);
    }
}

void update(float dt) {
    const float ticks = dt / tickScale;
    currentTicksFire += ticks;
    currentTicksWater += ticks;
    currentTicksSmoke += ticks;
    runWhenDue(currentTicksFire, heatPassThreshold, simulateHeat);
    runWhenDue(currentTicksWater, waterPassThreshold, simulateCompression);
    runWhenDue(currentTicksSmoke, smokePassThreshold, simulateSmoke);
}

void addFullWaterTile(int x, int y) { pressure[x][y] = fullWater; }
void addFullHeatTile(int x, int y) { heat[x][y] = fullHeat; }
void addFullSmokeTile(int x, int y) { smoke[x][y] = fullSmoke; }
void addLightSmokeTile(int x, int y) { smoke[x][y] = lightSmoke; }

// Scaled in float: five times a draw near the largest int does not fit an int.
void addRandomSmokeTile(int x, int y) {
    // The lowest draw, 10, gives 50, the same amount as a light smoke tile.
    const int draw = rng::uniformInt(10, std::numeric_limits<int>::max());
    smoke[x][y] = randomSmokeScale * static_cast<float>(draw);
}

float getCellFireDamageAt(int x, int y) { return cellOrZero(fireDamage, x, y); }
float getWaterMass(int x, int y) { return cellOrZero(pressure, x, y); }
float getHeatAt(int x, int y) { return cellOrZero(heat, x, y); }
float getSmokeAt(int x, int y) { return cellOrZero(smoke, x, y); }
int getBlockStatus(int x, int y) { return cellOrZero(blocks, x, y); }
int getWaterBlockStatus(int x, int y) { return cellOrZero(waterBlocks, x, y); }

void setBlockStatus(int x, int y, int status) {
    if (inGrid(blocks, x, y)) {
        blocks[x][y] = status;
    }
}

void setWaterBlockStatus(int x, int y, int status) {
    if (inGrid(waterBlocks, x, y)) {
        waterBlocks[x][y] = status;
    }
}

// The diffusion passes rely on the lower bound winning, which std::clamp does not allow for. Heat
// 0.8 beside 0.4 asks for clamp(0.16, 0.1, 0.05): min gives 0.05, then max gives 0.1, an eighth of
// 0.8.
float clamp(float val, float min, float max) { return std::max(min, std::min(max, val)); }

}  // namespace ca_sim
