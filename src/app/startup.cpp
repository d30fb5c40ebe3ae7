#include "app/startup.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <raylib.h>
#include <spdlog/spdlog.h>
#include <taskflow/taskflow.hpp>

#include "ai/ai_system.h"
#include "app/app_state.h"
#include "content/content.h"
#include "content/json_numbers.h"
#include "content/logging.h"
#include "names/name_gen.h"
#include "pathfinding/pathfinding_grid.h"
#include "services/random.h"
#include "sim/replay_session.h"
#include "sim/simulation.h"
#include "sim/start_check.h"
#include "ui/fight_log.h"
#include "ui/gui_setup.h"
#include "ui/message_log.h"
#include "ui/next_fight.h"
#include "ui/tweening.h"
#include "ui/view_state.h"
#include "ui/world_render.h"
#include "world/starting_population.h"
#include "world/tile_map.h"
#include "world/world_state.h"
#include "worldgen/world_generation.h"

namespace init {
namespace {

// Built on the first call, so no worker threads exist until loading is asked for.
tf::Executor& executor() {
    static tf::Executor instance;
    return instance;
}
tf::Taskflow taskflow;
// Not valid until loading starts, which lets waitForLoading return at once when it never did.
tf::Future<void> loadingRun;
std::atomic<bool> loadingFailed{false};
// Written before loadingFailed is set, read only after it is seen set.
std::string loadingError;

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
    rng::seed(sim::activeReplay() ? 0 : init::wholeNumber<std::uint32_t>(configJSON.at("seed")));
    ++loadingStateIndex;
}

// Follows INIT's seeding directly, so the world's draws start from the seed and not from a state
// that earlier steps have moved.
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
        // Has to come before game::init, so that what is kept is the world without its starting
        // population.
        next_fight::keepPreparedWorld();
        game::init();
    }
}

// Every problem on stderr, where a user reads it, and in the log; none of them opens a window.
void refuseBadContent() {
    const auto problems = checkBeforeStart(assetsDirectory());
    if (problems.empty()) return;
    for (const auto& problem : problems) {
        const auto line = content_check::describe(problem);
        SPDLOG_ERROR("{}", line);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    throw std::runtime_error(fmt::format("{} problem(s) in the content under {} (listed above; kelvaro-check lists the "
                                         "same)",
                                         problems.size(), assetsDirectory()));
}

std::string noDisplayMessage() {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY is treated as one that is not set.
    const auto why = display && *display ? fmt::format("DISPLAY={} cannot be reached", display) : "DISPLAY is not set";
    return fmt::format("no display could be opened ({}); scripts/run starts the game under Xvfb when there is no "
                       "display",
                       why);
}

// raylib's own messages join the one log, so that KELVARO_LOG_FILE takes them too.
void raylibToLog(int level, const char* format, va_list arguments) {
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    const auto spdLevel = level >= LOG_ERROR     ? spdlog::level::err
                          : level == LOG_WARNING ? spdlog::level::warn
                          : level == LOG_INFO    ? spdlog::level::info
                                                 : spdlog::level::debug;
    SPDLOG_LOGGER_CALL(spdlog::default_logger_raw(), spdLevel, "[raylib] {}", text);
}

// Turns an exception into the failure flag and text, because the main thread learns of it through
// loadingFailure. Since nothing is rethrown, WORLD_GEN still runs after a failed INIT; the
// completion step tests the flag itself.
template <typename Task>
void guarded(const char* name, Task task) {
    try {
        task();
    } catch (const std::exception& e) {
        SPDLOG_ERROR("Error in taskflow {} task: {}", name, e.what());
        // Keeps the first failure, the likelier cause of later ones. Leaving the text alone once
        // the flag is set also lets the main thread read it without a lock.
        if (!loadingFailed) loadingError = fmt::format("{} task: {}", name, e.what());
        loadingFailed = true;
    }
}

}  // namespace

void base_init() {
    setupLogging(spdlog::level::trace);
    SetTraceLogCallback(raylibToLog);
    refuseBadContent();
    loadJSONData();
    loadConfigFileValues();
    if (const auto& replay = sim::activeReplay()) replay->applyWorldSize();
    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    InitWindow(screenWidth, screenHeight, "Kelvaro");
    if (!IsWindowReady()) throw std::runtime_error(noDisplayMessage());
    initGUI();
    loadTextures();
    name_gen::init();
    initECS();
    gui::connectMessageLog();
    gui::connectFightChapters();
    tweening::connectGlides();
}

void loadTextures() {
    spriteAtlas = LoadTexture(atlasImagePath(assetsDirectory()).c_str());
    if (!graphics::drawShapesFromAtlas()) SPDLOG_WARN("The glyph atlas has no solid cell; rectangles use their own texture");
    // Uses the configured viewport size, so loadConfigFileValues must have run.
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
    // A failed INIT is logged and stops the game too: playing on after an error would report a failure as success.
    auto initTask = taskflow.emplace([] { guarded("INIT", runInitTask); }).name("INIT");
    auto worldGenTask = taskflow.emplace([] { guarded("WORLD_GEN", runWorldGenTask); }).name("WORLD_GEN");
    // Without this edge the two could run at once, and the world might be generated before the
    // generator is seeded.
    initTask.precede(worldGenTask);
    loadingRun = executor().run(taskflow, [&loadingDone] {
        SPDLOG_DEBUG("Loading + worldgen finished.");
        // Ends the loading frames; the population is placed after this, while the game state still
        // says loading.
        loadingDone = true;
        // Placing creatures can fail too (a cave with too little floor): the game stops as for a failed world.
        if (!loadingFailed) guarded("POPULATION", startPopulation);
        // Set after a failure as well, or the main loop would never reach its check for one.
        currentGameState = GameState::MAIN_GAME;
    });
}

void waitForLoading() {
    if (loadingRun.valid()) loadingRun.wait();
}

std::optional<std::string> loadingFailure() {
    if (!loadingFailed) return std::nullopt;
    return loadingError;
}

}  // namespace init
