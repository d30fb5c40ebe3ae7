// Kelvaro: start-up, then one frame of the current game state until the window closes.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <kelvaro_cli/command_line.h>
#include <raylib.h>
#include <spdlog/spdlog.h>

#include "app/app_state.h"
#include "app/content_watching.h"
#include "app/frame_loop.h"
#include "app/startup.h"
#include "content/content.h"
#include "rlImGui.h"
#include "sim/replay_session.h"

namespace {

constexpr std::string_view usage = "usage: kelvaro [--replay FILE | --watch]\n";

struct Options {
    bool watch = false;
};

int readReplay(const std::string& path) {
    try {
        sim::Replay replay = sim::readReplay(path);
        sim::activateOverrides(replay, init::assetsDirectory(), path);
        const std::string hash = sim::contentHash(init::assetsDirectory());
        sim::activeReplay() = std::make_unique<sim::ReplaySession>(std::move(replay), hash);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Kelvaro cannot play the replay: %s\n", e.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

// `--replay FILE` or `--watch`; a bad replay file stops here, before any window opens.
int readCommandLine(const std::vector<std::string>& arguments, Options& options) {
    if (arguments.empty()) return EXIT_SUCCESS;
    const auto given = [&arguments](const char* option) {
        return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
    };
    if (given("--watch") && given("--replay")) {
        return cli::refuse("kelvaro", "--watch and --replay do not go together: a replay plays the content it was "
                                      "recorded on",
                           usage);
    }
    if (arguments[0] == "--watch") {
        if (arguments.size() > 1) return cli::refuse("kelvaro", cli::unknownOption(arguments[1]), usage);
        options.watch = true;
        return EXIT_SUCCESS;
    }
    if (arguments[0] != "--replay") return cli::refuse("kelvaro", cli::unknownOption(arguments[0]), usage);
    if (arguments.size() != 2) return cli::refuse("kelvaro", "--replay takes one file", usage);
    return readReplay(arguments[1]);
}

}  // namespace

int main(int argc, char** argv) {
    static std::atomic<bool> loadingStarted{false};
    static std::atomic<bool> loadingDone{false};

    const auto arguments = cli::arguments(argc, argv);
    if (cli::asksForHelp(arguments)) return cli::help(usage);
    Options options;
    if (const int status = readCommandLine(arguments, options); status != EXIT_SUCCESS) return status;

    try {
        init::base_init();
        live::startWatchingIfAsked(options.watch);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Kelvaro could not start: %s\n", e.what());
        return EXIT_FAILURE;
    }
    SetTargetFPS(60);
    try {
        while (!WindowShouldClose()) {
            if (currentGameState == GameState::MAIN_GAME) {
                if (const auto failure = init::loadingFailure()) {
                    SPDLOG_ERROR("Loading failed (see the error above); there is no world to play in.");
                    std::fprintf(stderr, "Kelvaro stopped: loading failed in the %s\n", failure->c_str());
                    return EXIT_FAILURE;
                }
                mainGameStateGameLoop();
            } else if (!loadingStarted) {
                init::startInitWithTaskflow(loadingDone);
                loadingStarted = true;
            } else if (!loadingDone) {
                loadingScreenStateGameLoop();
            }
        }
    } catch (const std::exception& e) {
        SPDLOG_ERROR("Exception caught: {}", e.what());
        init::waitForLoading();
        return EXIT_FAILURE;
    }
    init::waitForLoading();
    live::stopWatching();
    rlImGuiShutdown();
    CloseWindow();
    return 0;
}
