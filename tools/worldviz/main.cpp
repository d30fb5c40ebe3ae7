// worldviz: pictures of what the world-building modules make, for a developer to look at.
//   worldviz [output-directory] [seed] [noise-description.json]
// Writes cave.png (a joined cave system on a 100x100 grid), elevation.png (an elevation
// map from the noise description) and automata.png (heat and smoke spreading through a
// walled room, after 1, 10, 40 and 200 passes).
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <kelvaro_cli/command_line.h>
#include <spdlog/spdlog.h>

#include "pictures.h"
#include "services/random.h"

namespace {

constexpr std::string_view usage =
    "usage: worldviz [OUTPUT-DIR] [SEED] [NOISE.json]\n"
    "Writes cave.png, elevation.png and automata.png into OUTPUT-DIR (docs/images), drawn from SEED\n"
    "(1234) and the elevation noise described in NOISE.json (tools/worldviz/elevation_noise.json).\n";

struct Settings {
    std::filesystem::path output = "docs/images";
    std::uint32_t seed = 1234;
    std::string noisePath = "tools/worldviz/elevation_noise.json";
};

// Reads the arguments into the settings; says what is wrong with them, or nothing.
std::string read(const std::vector<std::string>& arguments, Settings& settings) {
    if (arguments.size() > 3) return "too many arguments";
    if (const auto* option = cli::firstOption(arguments)) return cli::unknownOption(*option);
    if (arguments.size() > 0) settings.output = arguments[0];
    if (arguments.size() > 1) {
        const auto seed = cli::number<std::uint32_t>(arguments[1]);
        if (!seed) return "the seed is a whole number from 0 to 4294967295, not \"" + arguments[1] + "\"";
        settings.seed = *seed;
    }
    if (arguments.size() > 2) settings.noisePath = arguments[2];
    return {};
}

nlohmann::json readNoiseDescription(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    return nlohmann::json::parse(file);
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = cli::arguments(argc, argv);
    if (cli::asksForHelp(arguments)) return cli::help(usage);
    Settings settings;
    if (const auto problem = read(arguments, settings); !problem.empty()) return cli::refuse("worldviz", problem, usage);
    const auto& output = settings.output;
    spdlog::set_level(spdlog::level::info);
    try {
        std::filesystem::create_directories(output);
        rng::seed(settings.seed);
        worldviz::caveMap(100, 100, 4).writePng((output / "cave.png").string());
        worldviz::elevationMap(readNoiseDescription(settings.noisePath), 200, 200, 2).writePng((output / "elevation.png").string());
        worldviz::automataSteps(32, 5).writePng((output / "automata.png").string());
    } catch (const std::exception& error) {
        fmt::print(stderr, "worldviz: {}\n", error.what());
        return EXIT_FAILURE;
    }
    fmt::print("pictures written to {}\n", output.string());
    return EXIT_SUCCESS;
}
