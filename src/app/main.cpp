// Kelvaro: start-up, then one frame of the current game state until the window closes.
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

constexpr std::string_view usage = "usage: kelvaro [--replay FILE [--beside FILE] | --watch]\n";

struct Options {
    bool watch = false;
    std::string replay;  // the file `--replay` plays
    std::string beside;  // the file `--beside` shows beside it
};

// `--watch`, `--replay FILE` and `--beside FILE`, in any order, each file once.
int readOptions(const std::vector<std::string>& arguments, Options& options) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& option = arguments[i];
        if (option == "--watch") {
            options.watch = true;
            continue;
        }
        std::string* file = option == "--replay" ? &options.replay : option == "--beside" ? &options.beside : nullptr;
        if (file == nullptr) return cli::refuse("kelvaro", cli::unknownOption(option), usage);
        if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) {
            return cli::refuse("kelvaro", option + " takes one file", usage);
        }
        if (!file->empty()) return cli::refuse("kelvaro", option + " is given twice", usage);
        *file = arguments[++i];
    }
    if (options.watch && !options.replay.empty()) {
        return cli::refuse("kelvaro", "--watch and --replay do not go together: a replay plays the content it was "
                                      "recorded on",
                           usage);
    }
    if (!options.beside.empty() && options.replay.empty()) {
        return cli::refuse("kelvaro", "--beside needs --replay: the fight shown beside the one played", usage);
    }
    return EXIT_SUCCESS;
}

// The replay, and the file beside it; a bad file, or two that are not one fight, stop here,
// before any window opens.
int readReplay(const Options& options) {
    try {
        sim::Replay replay = sim::readReplay(options.replay);
        std::unique_ptr<sim::Beside> beside;
        if (!options.beside.empty()) {
            sim::Replay other = sim::readReplay(options.beside);
            sim::checkBelongTogether(replay, options.replay, other, options.beside);
            beside = std::make_unique<sim::Beside>(replay, options.replay, std::move(other), options.beside);
        }
        sim::activateOverrides(replay, init::assetsDirectory(), options.replay);
        const auto content = sim::contentIdentity(init::assetsDirectory());
        sim::activeReplay() = std::make_unique<sim::ReplaySession>(std::move(replay), content);
        sim::activeReplay()->setBeside(std::move(beside));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Kelvaro cannot play the replay: %s\n", e.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

int readCommandLine(const std::vector<std::string>& arguments, Options& options) {
    if (const int status = readOptions(arguments, options); status != EXIT_SUCCESS) return status;
    return options.replay.empty() ? EXIT_SUCCESS : readReplay(options);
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
