// kelvaro-check: lists every problem of a content tree, one line each, with the same check the
// game runs before its window opens.
// Exit status: 0 clean, 1 problems found, 2 could not run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include <kelvaro_cli/command_line.h>

#include "content/json_checks.h"
#include "sim/start_check.h"

namespace {

constexpr int clean = 0;
constexpr int problemsFound = 1;
constexpr int couldNotRun = 2;

constexpr std::string_view usage =
    "usage: kelvaro-check [[--assets] DIR]\n"
    "Lists every problem of the content tree DIR (assets): exit status 0 clean, 1 problems found,\n"
    "2 could not run.\n";

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = cli::arguments(argc, argv);
    if (cli::asksForHelp(arguments)) return cli::help(usage);
    std::string assets = "assets";
    bool named = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (named) return cli::refuse("kelvaro-check", "one content tree at a time, not also \"" + argument + "\"", usage);
        if (argument == "--assets") {
            if (i + 1 == arguments.size()) return cli::refuse("kelvaro-check", "--assets needs a folder", usage);
            assets = arguments[++i];
        } else if (argument.starts_with("-")) {
            return cli::refuse("kelvaro-check", cli::unknownOption(argument), usage);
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
