#include "sim/simulation.h"

#include "combat/cave_opponents.h"
#include "combat/driver.h"
#include "combat/vitals.h"
#include "content/content.h"
#include "content/content_source.h"
#include "content/overrides.h"
#include "content/world_settings.h"
#include "core/components.h"
#include "core/step_sums.h"
#include "names/name_gen.h"
#include "services/events.h"
#include "services/random.h"
#include "services/step_text.h"
#include "services/time_system.h"
#include "sim/systems_update.h"
#include "pathfinding/pathfinding_grid.h"
#include "tasks/combat_start_listener.h"
#include "tasks/path_walking.h"
#include "tasks/worker_update.h"
#include "world/tile_map.h"
#include "world/world_state.h"
#include "worldgen/world_generation.h"

namespace init {

void initSystems() {
    name_gen::init();
    event::init();
    task_system::init();
}

}  // namespace init

namespace sim {

void initSimulation(const std::string& assetsDirectory, std::uint32_t seed) {
    initSimulation(init::ContentSource(assetsDirectory, overrides::active()), seed);
}

void initSimulation(const init::ContentSource& content, std::uint32_t seed) {
    registry.clear();
    map.clear();
    init::clearContentTables();
    init::loadJSONData(content);
    const auto config = init::configFileValues();
    worldWidth = config.worldWidth;
    worldHeight = config.worldHeight;
    init::initECS();
    name_gen::clearSyllables();
    name_gen::init();  // start-up loads the syllables twice; names are drawn as in the game
    init::initSystems();
    rng::seed(seed);
    resetClocks();
}

// Also puts walking and opponent search back to the values of a world without caves, so
// applyWorldKind() has to run after this, not before.
void resetClocks() {
    gameTime = GameWorldTime{};
    timeSystem.currentElapsedSeconds = 0;
    timeSystem.currentElapsedTicks = 0;
    timeSystem.totalElapsedSeconds = 0;
    combat::combatUpdateTimer = 0;
    combat::bloodLossTimer = 0;
    task_system::setPathWalking(false);
    combat::searchRange = combat::opponentSearchRange;
    combat::seekOpponentsByPath = false;
}

void makeFloorMap(int width, int height) {
    worldWidth = width;
    worldHeight = height;
    // Must come before the loop, which reads the tile entities from map, indexed by x first and
    // then y.
    worldgen::createTileGrid(width, height);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const auto tile = map[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            registry.emplace<TileComponent>(tile);
            const auto fx = static_cast<float>(x);
            const auto fy = static_cast<float>(y);
            registry.emplace<LocationComponent>(tile, fx, fy, std::string{}, fx, fy);
        }
    }
}

void generateWorld() {
    StepText step;
    init::initWorld(step);
    if (applyWorldKind()) init::initPathfinding();
}

bool applyWorldKind() {
    const bool caves = init::readWorldSettings(configJSON).generator == init::WorldGenerator::CAVES;
    task_system::setPathWalking(caves);
    // Width plus height is never less than the diagonal: a 200 x 100 cave gives 300, while its
    // corners are about 224 apart.
    combat::searchRange = caves ? static_cast<float>(worldWidth + worldHeight) : combat::opponentSearchRange;
    combat::seekOpponentsByPath = caves;
    return caves;
}

void step(float dt) { updateSystems(dt); }

int advanceQuietSteps(float dt, int most) {
    if (most <= 0) return 0;
    sums::Steps steps;
    if (!task_system::collectQuietSteps(dt, steps)) return 0;
    boost::container::small_vector<entt::entity, 4> standingDown;
    if (!combat::collectQuietSteps(dt, steps, standingDown)) return 0;
    for (const auto entity : standingDown) {
        if (!task_system::standingDownChangesNothing(entity)) return 0;
    }
    // The systems' values are apart from one another: the workers' and the combatants' step
    // together, the clock on its own.
    const int count = steps.run(most);
    timeSystem.advance(dt, count);
    return count;
}

// A partial step counts as a whole one: 1.1 seconds at a dt of 0.25 makes 5 steps. Zero or
// negative `seconds` makes none, and dt must be positive for the loop to end.
void run(float seconds, float dt) {
    for (float elapsed = 0; elapsed < seconds; elapsed += dt) step(dt);
}

}  // namespace sim
