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

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "pictures.h"
#include "services/random.h"

namespace {

nlohmann::json readNoiseDescription(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    return nlohmann::json::parse(file);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path output = argc > 1 ? argv[1] : "docs/images";
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::stoul(argv[2]) : 1234u);
    const std::string noisePath = argc > 3 ? argv[3] : "tools/worldviz/elevation_noise.json";
    spdlog::set_level(spdlog::level::info);
    try {
        std::filesystem::create_directories(output);
        rng::seed(seed);
        worldviz::caveMap(100, 100, 4).writePng((output / "cave.png").string());
        worldviz::elevationMap(readNoiseDescription(noisePath), 200, 200, 2).writePng((output / "elevation.png").string());
        worldviz::automataSteps(32, 5).writePng((output / "automata.png").string());
    } catch (const std::exception& error) {
        fmt::print(stderr, "worldviz: {}\n", error.what());
        return EXIT_FAILURE;
    }
    fmt::print("pictures written to {}\n", output.string());
    return EXIT_SUCCESS;
}
