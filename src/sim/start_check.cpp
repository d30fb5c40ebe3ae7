#include "sim/start_check.h"

#include <cstdint>
#include <deque>
#include <utility>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "content/content_check.h"
#include "content/json_numbers.h"
#include "content/world_settings.h"
#include "services/random.h"
#include "worldgen/world_generation.h"

namespace init {
namespace {

using content_check::FileChecker;
using content_check::Path;

// Floor cells of the largest region joined side by side, as the starting population finds it.
long long largestFloorRegion(const std::vector<std::vector<int>>& grid) {
    const auto width = static_cast<int>(grid.size());
    const int height = grid.empty() ? 0 : static_cast<int>(grid[0].size());
    std::vector<std::vector<bool>> seen(grid.size(), std::vector<bool>(static_cast<std::size_t>(height), false));
    long long largest = 0;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            if (seen[x][y] || grid[x][y] != 1) continue;
            long long size = 0;
            std::deque<std::pair<int, int>> open{{x, y}};
            seen[x][y] = true;
            while (!open.empty()) {
                const auto [cx, cy] = open.front();
                open.pop_front();
                ++size;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = cx + dx;
                    const int ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height || seen[nx][ny] || grid[nx][ny] != 1) continue;
                    seen[nx][ny] = true;
                    open.emplace_back(nx, ny);
                }
            }
            largest = std::max(largest, size);
        }
    }
    return largest;
}

// Whether caves will hold the creatures depends on the seed as much as on the settings, so the
// generator is run once as the loading run will run it (same seed, nothing drawn before it).
void tryCaves(const FileChecker& file, const nlohmann::json& config) {
    if (!worldSettingFaults(config, availableMemoryBytes()).empty()) return;
    const auto settings = readWorldSettings(config);
    const auto seedValue = config.value("seed", nlohmann::json());
    const bool seedUsable = seedValue.is_number_unsigned() && seedValue.get<std::uint64_t>() <= UINT32_MAX;
    if (settings.generator != WorldGenerator::CAVES || !seedUsable) return;
    const auto seed = wholeNumber<std::uint32_t>(seedValue);
    SPDLOG_DEBUG("Trying the cave generator with seed {} before the start", seed);
    rng::seed(seed);
    const auto floor = largestFloorRegion(worldgen::caveGrid(settings.cave, settings.width, settings.height));
    if (floor >= settings.creatures()) return;
    const auto& cave = settings.cave;
    file.report(Path{"/world_data/cave"},
                fmt::format("with seed {} the caves join at most {} floor cells, fewer than the {} creatures "
                            "(floor_percent {}, min_cave_size {}, max_cave_percent {})",
                            seed, floor, settings.creatures(), cave.floorPercent, cave.minCaveSize, cave.maxCavePercent));
}

}  // namespace

std::vector<content_check::Problem> checkBeforeStart(const std::string& assetsDirectory) {
    return content_check::checkContent(assetsDirectory, tryCaves);
}

}  // namespace init
