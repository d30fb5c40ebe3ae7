// kelvaro-check: lists every problem of a content tree, one line each, with the same check the
// game runs before its window opens.
// Exit status: 0 clean, 1 problems found, 2 could not run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "app/start_check.h"
#include "content/json_checks.h"

namespace {

constexpr int clean = 0;
constexpr int problemsFound = 1;
constexpr int couldNotRun = 2;

int usage() {
    std::fprintf(stderr, "usage: kelvaro-check [[--assets] DIR]\n");
    return couldNotRun;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = "assets";
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (named) return usage();
        if (argument == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (argument.starts_with("-")) {
            return usage();
        } else {
            assets = argument;  // the folder alone, as a user types it
        }
        named = true;
    }
    if (!std::filesystem::is_directory(assets)) {
        std::fprintf(stderr, "kelvaro-check: %s is not a directory\n", assets.c_str());
        return couldNotRun;
    }
    try {
        const auto problems = init::checkBeforeStart(assets);
        for (const auto& problem : problems) std::printf("%s\n", content_check::describe(problem).c_str());
        if (problems.empty()) {
            std::fprintf(stderr, "kelvaro-check: %s: no problems\n", assets.c_str());
            return clean;
        }
        std::fprintf(stderr, "kelvaro-check: %s: %zu problem(s)\n", assets.c_str(), problems.size());
        return problemsFound;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvaro-check: %s\n", e.what());
        return couldNotRun;
    }
}
