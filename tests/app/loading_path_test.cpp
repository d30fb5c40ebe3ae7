// The background loading run: world generation on a Taskflow executor while the main
// thread reads the loading-stage state as the loading screen does. Run under
// ThreadSanitizer by scripts/sanitize.
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <taskflow/taskflow.hpp>

#include "ai/ai_system.h"
#include "app/app_state.h"
#include "content/content.h"
#include "core/components.h"
#include "pathfinding/pathfinding_grid.h"
#include "services/random.h"
#include "world/world_state.h"
#include "worldgen/world_generation.h"

namespace {

class LoadingPath : public ::testing::Test {
protected:
    void SetUp() override {
        init::setAssetsDirectory("assets");
        init::loadJSONData();
        configJSON["world_data"] = {{"width", 48}, {"height", 32}};
    }
    void TearDown() override {
        registry.clear();
        map.clear();
        pathfindingMatrix.clear();
        pathfindingMap.reset();
        init::clearContentTables();
        currentGameState = GameState::LOADING_SCREEN;
        loadingStateIndex = 0;
        worldGenCurrentStep.set("");
    }
};

// What the loading screen reads each frame: the stage label and the detail text.
std::string loadingScreenLine() {
    return loadingStages.at(loadingStateIndex.load()) + " " + worldGenCurrentStep.get();
}

TEST_F(LoadingPath, WorldGenerationRunsBehindTheLoadingScreen) {
    tf::Executor executor{2};
    tf::Taskflow taskflow;
    auto initTask = taskflow.emplace([] {
        loadingStateIndex = 0;
        ai_system::init();
        rng::seed(configJSON.at("seed").get<unsigned>());
    });
    auto worldGenTask = taskflow.emplace([] {
        loadingStateIndex = 2;
        worldGenCurrentStep.set("cavern floor");
        init::initWorld(worldGenCurrentStep);
        loadingStateIndex = 4;
        worldGenCurrentStep.set("");
        init::initPathfinding();
    });
    initTask.precede(worldGenTask);
    auto done = executor.run(taskflow, [] { currentGameState = GameState::MAIN_GAME; });

    std::set<std::string> shown;
    while (currentGameState.load() == GameState::LOADING_SCREEN) shown.insert(loadingScreenLine());
    done.wait();

    EXPECT_FALSE(shown.empty());
    ASSERT_EQ(map.size(), 48u);
    ASSERT_EQ(map[47].size(), 32u);
    EXPECT_EQ(registry.get<TileComponent>(map[47][31]).tileID, "CAVERN_FLOOR");
    EXPECT_EQ(pathfindingMatrix.size(), 48u * 32u);
}

// The loading screen may read the detail text in the middle of a write; each read sees a whole text.
TEST_F(LoadingPath, StepTextIsReadWholeWhileItIsRewritten) {
    tf::Executor executor{1};
    const std::string longText(200, 'x');
    auto done = executor.async([&] {
        for (int i = 0; i < 2000; ++i) worldGenCurrentStep.set(i % 2 ? longText : "short");
    });
    int torn = 0;
    while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        const auto text = worldGenCurrentStep.get();
        if (text != longText && text != "short" && !text.empty()) ++torn;
    }
    EXPECT_EQ(torn, 0);
}

}  // namespace
