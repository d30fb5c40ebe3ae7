// Frames a second of the real game frame (input, tweens, animations, the fixed simulation steps,
// the world drawn under the camera, the GUI, the buffer swap) at 8x speed in a 1280x720 window,
// with the fighters at it: the default cavern, or with --world=caves the cave world with
// --fighters (8). Needs a display (run it under Xvfb: scripts/bench-frame-rate). The frame is not
// capped, so a frame costs what it costs, and the steps a frame owes grow with its length as in
// the game. Run from the source folder; the console log goes to a rotating file in a scratch folder.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>
#include <raylib.h>

#include "app/app_state.h"
#include "app/frame_loop.h"
#include "app/startup.h"
#include "content/content.h"
#include "services/time_system.h"
#include "sim/fixed_step.h"
#include "ui/fight_log.h"
#include "world/world_state.h"

namespace {

namespace fs = std::filesystem;

std::string world = "cavern";
int fighters = 8;
int framesMeasured = 600;

// A copy of the shipped assets with the world asked for.
fs::path scratchAssets() {
    const fs::path root = fs::temp_directory_path() / ("kelvaro-frame-rate-" + std::to_string(std::random_device{}()));
    fs::create_directories(root);
    fs::copy("assets", root / "assets", fs::copy_options::recursive);
    if (world == "caves") {
        const fs::path path = root / "assets/config.json";
        auto config = nlohmann::json::parse(std::ifstream(path));
        config["world_data"]["generator"] = "caves";
        config["population"] = {{"fighters", fighters}};
        std::ofstream(path) << config.dump(2);
    }
    return root;
}

// Start-up as `main` does it, then loading frames until the world is there.
bool startGame(const fs::path& root) {
    setenv("KELVARO_LOG_FILE", (root / "kelvaro.log").c_str(), 1);
    init::setAssetsDirectory((root / "assets").string());
    init::base_init();
    std::atomic<bool> loadingDone{false};
    init::startInitWithTaskflow(loadingDone);
    while (currentGameState != GameState::MAIN_GAME) {
        if (!loadingDone) loadingScreenStateGameLoop();
    }
    return !init::loadingFailure();
}

void BM_Frame(benchmark::State& state) {
    const fs::path root = scratchAssets();
    if (!startGame(root)) {
        state.SkipWithError("loading failed");
        return;
    }
    sim::speedMultiplier = 8;
    game::isPaused = false;
    // Until the first fight has begun: the frames measured are those of fighting.
    while (gui::fightBook.fights.empty()) mainGameStateGameLoop();
    const double simulatedBefore = timeSystem.totalElapsedSeconds;
    for (auto _ : state) mainGameStateGameLoop();
    const double simulated = timeSystem.totalElapsedSeconds - simulatedBefore;
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["steps_per_s"] = benchmark::Counter(simulated * sim::stepsPerSecond, benchmark::Counter::kIsRate);
    state.counters["fights"] = static_cast<double>(gui::fightBook.fights.size());
    init::waitForLoading();
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

bool option(const std::string& argument, const std::string& name, std::string& value) {
    if (argument.rfind(name + "=", 0) != 0) return false;
    value = argument.substr(name.size() + 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (option(argv[i], "--world", value)) {
            world = value;
        } else if (option(argv[i], "--fighters", value)) {
            fighters = std::stoi(value);
        } else if (option(argv[i], "--frames", value)) {
            framesMeasured = std::stoi(value);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "bench_frame_rate needs a display: run it under Xvfb (scripts/bench-frame-rate)\n");
        return 2;
    }
    benchmark::RegisterBenchmark(("BM_Frame/" + world).c_str(), BM_Frame)
        ->Iterations(framesMeasured)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
