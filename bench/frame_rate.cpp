// Frames a second of the real game frame (input, tweens, animations, the fixed simulation steps,
// the world drawn under the camera, the GUI, the buffer swap) at 8x speed in a 1280x720 window,
// with the fighters at it: the default cavern, or with --world=caves the cave world with
// --fighters (8). Needs a display (run it under Xvfb: scripts/bench-frame-rate). The frame is not
// capped, so a frame costs what it costs, and the steps a frame owes grow with its length as in
// the game. The time column is wall time per frame; the CPU column counts every thread of the
// process (the software GPU's too), which others' work on a shared machine inflates less.
// Run from the source folder; the console log goes to a rotating file in a scratch folder.
// With --check-ground=N it measures nothing: at N moments of the fight it compares the world as
// the frame draws it with every tile drawn one by one and what stands on them over the tiles,
// then once more with a fighter caught between tiles, and exits 1 if a pixel differs
// (--ground-images=DIR keeps both images of a check that differs).
// With --live-content=N the game watches its content (kelvaro --watch) and N changes of a wound
// chance are saved a second apart while it fights: it prints how long each took from the save to
// "content changed" in the message log and to the Workbench's verdict, and the frames while a
// change was checked and swapped and while the Workbench compared it, beside the others (the
// slowest, and how many took longer than 33 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <raylib.h>
#include <rlgl.h>

#include "app/app_state.h"
#include "app/content_watching.h"
#include "app/frame_loop.h"
#include "app/startup.h"
#include "content/content.h"
#include "services/random.h"
#include "services/time_system.h"
#include "sim/fixed_step.h"
#include "sim/saved_world.h"
#include "core/components.h"
#include "ui/fight_log.h"
#include "ui/message_log.h"
#include "ui/next_fight.h"
#include "ui/tweening.h"
#include "ui/view_state.h"
#include "ui/world_render.h"
#include "world/world_state.h"

namespace {

namespace fs = std::filesystem;

std::string world = "cavern";
int fighters = 8;
int framesMeasured = 600;
int groundChecks = 0;
int liveEdits = 0;
std::string groundImages;  // where --check-ground writes the two images of a check that differs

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
bool startGame(const fs::path& root, bool watch = false) {
    setenv("KELVARO_LOG_FILE", (root / "kelvaro.log").c_str(), 1);
    init::setAssetsDirectory((root / "assets").string());
    init::base_init();
    live::startWatchingIfAsked(watch);
    std::atomic<bool> loadingDone{false};
    init::startInitWithTaskflow(loadingDone);
    while (currentGameState != GameState::MAIN_GAME) {
        if (!loadingDone) loadingScreenStateGameLoop();
    }
    return !init::loadingFailure();
}

// Every visible tile's own glyph drawn one by one, then over them what stands or lies on the
// tiles and the plants: the world as it looks whichever way the frame keeps its ground.
void drawTileByTile() {
    BeginMode2D(camera);
    const auto& frame = registry.get<SpriteComponentASCII>(map[0][0]).spriteFrame;
    const auto range = graphics::visibleTileRange(camera, GetScreenWidth(), GetScreenHeight(), frame.width, frame.height,
                                                  static_cast<int>(map.size()), static_cast<int>(map[0].size()));
    std::vector<entt::entity> standing;
    for (int i = range.left; i < range.right; ++i) {
        for (int j = range.top; j < range.bottom; ++j) {
            const auto tile = map[i][j];
            const auto chosen = graphics::chooseEntityToDraw(registry.get<TileComponent>(tile), tile, 0);
            if (chosen == tile) {
                graphics::drawSpriteComponentASCII(tile);
            } else {
                standing.push_back(chosen);
            }
        }
    }
    for (const auto e : standing) graphics::drawSpriteComponentASCII(e);
    registry.view<PlantComponent, LocationComponent>().each(
        [](entt::entity e, PlantComponent&, LocationComponent&) { graphics::drawSpriteComponentASCII(e); });
    EndMode2D();
}

// Pixels that differ between the world as the frame draws it (the ground texture and what stands
// on it) and the world drawn tile by tile. When they differ and --ground-images names a folder, both
// are written there as <label>-kept.png and <label>-direct.png.
long differingPixels(const std::string& label) {
    BeginDrawing();
    ClearBackground(graphics::backgroundColour());
    graphics::drawWorldMap(0);
    rlDrawRenderBatchActive();
    Image kept = LoadImageFromScreen();
    ClearBackground(graphics::backgroundColour());
    drawTileByTile();
    rlDrawRenderBatchActive();
    Image direct = LoadImageFromScreen();
    EndDrawing();
    long differing = 0;
    for (int y = 0; y < kept.height; ++y) {
        for (int x = 0; x < kept.width; ++x) {
            const Color a = GetImageColor(kept, x, y);
            const Color b = GetImageColor(direct, x, y);
            differing += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
        }
    }
    if (differing > 0 && !groundImages.empty()) {
        ExportImage(kept, (fs::path(groundImages) / (label + "-kept.png")).c_str());
        ExportImage(direct, (fs::path(groundImages) / (label + "-direct.png")).c_str());
    }
    UnloadImage(kept);
    UnloadImage(direct);
    return differing;
}

// Centres the view on a fighter, stops it halfway to the tile diagonally beyond it and
// designates that tile, so that it is drawn each frame rather than kept: a fighter crossing
// tiles is drawn over both kinds. False when no fighter stands where its tile shows it.
bool catchFighterMidStep() {
    const int columns = static_cast<int>(map.size());
    const int rows = static_cast<int>(map[0].size());
    for (const auto e : registry.view<AnimationQueueComponent, TweenedLocationComponent, LocationComponent>()) {
        const auto& lc = registry.get<LocationComponent>(e);
        const int x = static_cast<int>(lc.x);
        const int y = static_cast<int>(lc.y);
        if (x < 0 || x + 1 >= columns || y < 0 || y + 1 >= rows) continue;
        if (graphics::chooseEntityToDraw(registry.get<TileComponent>(map[x][y]), map[x][y], 0) != e) continue;
        graphics::centerCameraOnEntity(camera, map[x][y], registry);
        locationTweeningSystem.setTweenNewDestination(e, lc.x + 1, lc.y + 1, 1000);
        locationTweeningSystem.update(499);  // the new glide has taken its first millisecond already
        registry.emplace_or_replace<TaskDesignationDisplayComponent>(map[x + 1][y + 1]);
        return true;
    }
    return false;
}

// Compares the two ways at `checks` moments of the fight, a second of frames apart, then once
// with a fighter caught between tiles.
int checkGround(int checks) {
    const fs::path root = scratchAssets();
    if (!startGame(root)) return 2;
    sim::speedMultiplier = 8;
    game::isPaused = false;
    while (gui::fightBook.fights.empty()) mainGameStateGameLoop();
    int failures = 0;
    for (int check = 0; check < checks; ++check) {
        for (int frame = 0; frame < 60; ++frame) mainGameStateGameLoop();
        const long differing = differingPixels(world + "-check" + std::to_string(check + 1));
        std::printf("%s, check %d: %ld pixels differ\n", world.c_str(), check + 1, differing);
        failures += differing > 0 ? 1 : 0;
    }
    if (catchFighterMidStep()) {
        const long differing = differingPixels(world + "-mid-step");
        std::printf("%s, a fighter between tiles: %ld pixels differ\n", world.c_str(), differing);
        failures += differing > 0 ? 1 : 0;
    } else {
        std::printf("%s: no fighter to catch between tiles\n", world.c_str());
        ++failures;
    }
    init::waitForLoading();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return failures == 0 ? 0 : 1;
}

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One frame of the game, timed.
double timedFrame() {
    const auto start = Clock::now();
    mainGameStateGameLoop();
    return milliseconds(Clock::now() - start);
}

bool toldSince(std::size_t entries, const std::string& start) {
    for (std::size_t i = entries; i < gui::textLog.size(); ++i) {
        if (gui::textLog[i].text.find(start) != std::string::npos) return true;
    }
    return false;
}

struct FrameTimes {
    std::vector<double> ms;
    void add(double frame) { ms.push_back(frame); }
    void print(const char* what) {
        std::sort(ms.begin(), ms.end());
        const auto over = std::count_if(ms.begin(), ms.end(), [](double m) { return m > 33.0; });
        std::printf("%-32s %6zu frames, median %5.1f ms, slowest %5.1f ms, %ld over 33 ms\n", what, ms.size(),
                    ms.empty() ? 0.0 : ms[ms.size() / 2], ms.empty() ? 0.0 : ms.back(), static_cast<long>(over));
    }
};

// Saves a wound chance a second apart, alternating between two values, while the fights go on.
int liveContent(int edits) {
    const fs::path root = scratchAssets();
    if (!startGame(root, true)) return 2;
    sim::speedMultiplier = 8;
    game::isPaused = false;
    while (gui::fightBook.fights.empty()) mainGameStateGameLoop();
    const fs::path wounds = root / "assets/raws/en/combat_attack_wounds_map.json";
    FrameTimes checked;
    FrameTimes compared;
    FrameTimes others;
    std::vector<double> latencies;
    std::vector<double> verdicts;
    for (int edit = 0; edit < edits; ++edit) {
        for (const auto until = Clock::now() + std::chrono::seconds(1); Clock::now() < until;) others.add(timedFrame());
        if (next_fight::available()) next_fight::start();
        auto document = nlohmann::json::parse(std::ifstream(wounds));
        document["NORMAL_STRIKE_GLANCING_BLOW"]["woundTypes"][2]["chance"] = edit % 2 == 0 ? 0.4 : 0.25;
        const auto entries = gui::textLog.size();
        std::ofstream(wounds) << document.dump(2);
        const auto saved = Clock::now();
        // Frames until the log says `what`, added to `times`; false after `within`. A cave's
        // comparison needs many more fights than the cavern's.
        const auto framesUntil = [&](const std::string& what, FrameTimes& times, std::chrono::seconds within) {
            while (!toldSince(entries, what)) {
                if (Clock::now() - saved > within) {
                    std::fprintf(stderr, "change %d: never \"%s\"\n", edit + 1, what.c_str());
                    return false;
                }
                times.add(timedFrame());
            }
            return true;
        };
        if (!framesUntil("content changed: ", checked, std::chrono::seconds(10))) return 1;
        latencies.push_back(milliseconds(Clock::now() - saved));
        if (!framesUntil("Workbench verdict", compared, std::chrono::seconds(120))) return 1;
        verdicts.push_back(milliseconds(Clock::now() - saved));
    }
    std::sort(latencies.begin(), latencies.end());
    std::sort(verdicts.begin(), verdicts.end());
    std::printf("%s, %d changes saved: save to \"content changed\" median %.0f ms, slowest %.0f ms; to the "
                "Workbench's verdict median %.0f ms, slowest %.0f ms\n",
                world.c_str(), edits, latencies[latencies.size() / 2], latencies.back(), verdicts[verdicts.size() / 2],
                verdicts.back());
    checked.print("while a change was checked:");
    compared.print("while the Workbench compared:");
    others.print("otherwise:");
    live::stopWatching();
    init::waitForLoading();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}

// The game runs once a process (a second window cannot be opened after the first): it is started
// at the first repetition, and every repetition begins where the first fight had begun, with the
// world and the generator put back, so each measures the same frames of the same fight.
struct RunningGame {
    fs::path root;
    bool started = false;
    std::unique_ptr<sim::SavedWorld> fightBegun;
    std::mt19937 generatorThen;
};

std::unique_ptr<RunningGame> running;

RunningGame& runningGame() {
    if (running) return *running;
    running = std::make_unique<RunningGame>();
    auto& g = *running;
    g.root = scratchAssets();
    g.started = startGame(g.root);
    if (!g.started) return g;
    sim::speedMultiplier = 8;
    game::isPaused = false;
    // Until the first fight has begun: the frames measured are those of fighting.
    while (gui::fightBook.fights.empty()) mainGameStateGameLoop();
    g.fightBegun = std::make_unique<sim::SavedWorld>();
    g.generatorThen = rng::generator();
    return g;
}

void BM_Frame(benchmark::State& state) {
    auto& game = runningGame();
    if (!game.started) {
        state.SkipWithError("loading failed");
        return;
    }
    game.fightBegun->restore();
    rng::generator() = game.generatorThen;
    const double simulatedBefore = timeSystem.totalElapsedSeconds;
    for (auto _ : state) mainGameStateGameLoop();
    const double simulated = timeSystem.totalElapsedSeconds - simulatedBefore;
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["steps_per_s"] = benchmark::Counter(simulated * sim::stepsPerSecond, benchmark::Counter::kIsRate);
    state.counters["fights"] = static_cast<double>(gui::fightBook.fights.size());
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
        } else if (option(argv[i], "--check-ground", value)) {
            groundChecks = std::stoi(value);
        } else if (option(argv[i], "--ground-images", value)) {
            groundImages = value;
        } else if (option(argv[i], "--live-content", value)) {
            liveEdits = std::stoi(value);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "bench_frame_rate needs a display: run it under Xvfb (scripts/bench-frame-rate)\n");
        return 2;
    }
    if (groundChecks > 0) return checkGround(groundChecks);
    if (liveEdits > 0) return liveContent(liveEdits);
    benchmark::RegisterBenchmark(("BM_Frame/" + world).c_str(), BM_Frame)
        ->Iterations(framesMeasured)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (running) {
        init::waitForLoading();
        std::error_code ignored;
        fs::remove_all(running->root, ignored);
    }
    return 0;
}
