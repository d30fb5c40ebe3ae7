#include "app/startup.h"

#include <taskflow/taskflow.hpp>
#include <spdlog/spdlog.h>

#include "ai/ai_system.h"
#include "app/app_state.h"
#include "content/content.h"
#include "content/logging.h"
#include "names/name_gen.h"
#include "pathfinding/pathfinding_grid.h"
#include "services/random.h"
#include "sim/replay_session.h"
#include "sim/simulation.h"
#include "ui/fight_log.h"
#include "ui/gui_setup.h"
#include "ui/message_log.h"
#include "ui/next_fight.h"
#include "ui/tweening.h"
#include "ui/view_state.h"
#include "world/starting_population.h"
#include "world/tile_map.h"
#include "world/world_state.h"
#include "worldgen/world_generation.h"

namespace init {
namespace {

tf::Executor& executor() {
    static tf::Executor instance;
    return instance;
}
tf::Taskflow taskflow;
tf::Future<void> loadingRun;
std::atomic<bool> worldGenFailed{false};

void runInitTask() {
    SPDLOG_DEBUG("Starting taskflow task INIT.");
    initAI();
    ai_system::init();
    initSystems();
    ++loadingStateIndex;
    initECS();
    ++loadingStateIndex;
    camera.zoom = 1.5f;
    camera.offset = {screenWidth / 2.0f, screenHeight / 2.0f};
    // A replay's world is built from the arena's world seed, 0.
    rng::seed(sim::activeReplay() ? 0 : configJSON.at("seed").get<std::uint32_t>());
    ++loadingStateIndex;
}

void runWorldGenTask() {
    SPDLOG_DEBUG("Starting taskflow task WORLD_GEN.");
    initWorld(worldGenCurrentStep);
    ++loadingStateIndex;
    initPathfinding();
    sim::applyWorldKind();
}

void startPopulation() {
    if (const auto& replay = sim::activeReplay()) {
        replay->startFight();
    } else {
        next_fight::keepPreparedWorld();
        game::init();
    }
}

template <typename Task>
void guarded(const char* name, Task task, std::atomic<bool>* failed = nullptr) {
    try {
        task();
    } catch (const std::exception& e) {
        SPDLOG_ERROR("Error in taskflow {} task: {}", name, e.what());
        if (failed) *failed = true;
    }
}

}  // namespace

void base_init() {
    setupLogging(spdlog::level::trace);
    loadJSONData();
    loadConfigFileValues();
    if (const auto& replay = sim::activeReplay()) replay->applyWorldSize();
    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    InitWindow(screenWidth, screenHeight, "Kelvaro");
    initGUI();
    loadTextures();
    name_gen::init();
    initECS();
    gui::connectMessageLog();
    gui::connectFightChapters();
    tweening::connectGlides();
}

void loadTextures() {
    spriteAtlas = LoadTexture((assetsDirectory() + "/graphics/cp437_20x20_sprites.png").c_str());
    gameWorldViewPort = LoadRenderTexture(gameWorldViewportWidth, gameWorldViewportHeight);
}

void loadConfigFileValues() {
    const auto config = configFileValues();
    screenWidth = config.screenWidth;
    screenHeight = config.screenHeight;
    gameWorldViewportWidth = config.viewportWidth;
    gameWorldViewportHeight = config.viewportHeight;
    worldWidth = config.worldWidth;
    worldHeight = config.worldHeight;
}

void startInitWithTaskflow(std::atomic<bool>& loadingDone) {
    auto initTask = taskflow.emplace([] { guarded("INIT", runInitTask); }).name("INIT");
    auto worldGenTask = taskflow.emplace([] { guarded("WORLD_GEN", runWorldGenTask, &worldGenFailed); }).name("WORLD_GEN");
    initTask.precede(worldGenTask);
    loadingRun = executor().run(taskflow, [&loadingDone] {
        SPDLOG_DEBUG("Loading + worldgen finished.");
        loadingDone = true;
        // Placing creatures can fail too (a cave with too little floor): the game stops as for a failed world.
        if (!worldGenFailed) guarded("POPULATION", startPopulation, &worldGenFailed);
        currentGameState = GameState::MAIN_GAME;
    });
}

void waitForLoading() {
    if (loadingRun.valid()) loadingRun.wait();
}

bool worldGenerationFailed() { return worldGenFailed; }

}  // namespace init
