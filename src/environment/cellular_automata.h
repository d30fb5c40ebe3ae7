// Heat, water pressure and smoke over the tile grid: three scalar fields that diffuse to
// their orthogonal neighbours in throttled, double-buffered passes, and items that trade
// heat with the cell they stand on, catch fire, burn and smoke.
#pragma once

#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/components/environment.h"

namespace ca_sim {

// Every grid is indexed [x][y]: MAP_WIDTH columns of MAP_HEIGHT cells.
extern int MAP_HEIGHT;
extern int MAP_WIDTH;
extern std::vector<std::vector<int>> blocks;       // 1 = solid for heat and smoke
extern std::vector<std::vector<int>> waterBlocks;  // 1 = inert for water
extern std::vector<std::vector<float>> pressure;
extern std::vector<std::vector<float>> newPressure;
extern std::vector<std::vector<float>> heat;  // one unit is 100 degrees of item temperature
extern std::vector<std::vector<float>> newHeat;
extern std::vector<std::vector<float>> smoke;
extern std::vector<std::vector<float>> newSmoke;
extern std::vector<std::vector<float>> fireDamage;
extern float currentTicksFire;
extern float currentTicksWater;
extern float currentTicksSmoke;
extern float currentTicksItemFire;

// Sizes every grid to zero cells (height first) and closes every water cell.
void init(int mapHeight, int mapWidth);
void setAllWaterBlocksToInert();

// Advances the pass accumulators by dt / 10 000 000 and runs the passes that are due.
void update(float dt);
// The item step of one entity carrying HeatSimulationComponent and LocationComponent; all
// entities share one accumulator, so one due step serves one entity.
void processEntity(entt::entity e, float dt);

void simulateHeat();
void simulateCompression();
void simulateSmoke();

void processItemBurning(int x, int y, HeatSimulationComponent& hsc, bool generateSmoke);
void conductHeatBetweenCellAndItem(int x, int y, HeatSimulationComponent& hsc);

// Seeding; the cell must lie in the grid.
void addFullWaterTile(int x, int y);
void addFullHeatTile(int x, int y);
void addFullSmokeTile(int x, int y);
void addLightSmokeTile(int x, int y);
void addRandomSmokeTile(int x, int y);

// Cells outside the grid read as 0 and ignore writes.
float getCellFireDamageAt(int x, int y);
float getWaterMass(int x, int y);
float getHeatAt(int x, int y);
float getSmokeAt(int x, int y);
int getBlockStatus(int x, int y);
void setBlockStatus(int x, int y, int status);
int getWaterBlockStatus(int x, int y);
void setWaterBlockStatus(int x, int y, int status);

// max(min, min(max, val)): a lower bound above the upper one wins.
float clamp(float val, float min, float max);

}  // namespace ca_sim
