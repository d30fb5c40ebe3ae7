#include "arena/evaluation/traced_fights.h"

#include <spdlog/spdlog.h>

#include "sim/saved_world.h"

namespace arena {

std::vector<TracedFight> traceFights(const LoadedRun& run, const std::vector<int>& indexes) {
    std::vector<TracedFight> fights;
    if (indexes.empty()) return fights;
    const auto level = spdlog::get_level();
    spdlog::set_level(spdlog::level::off);
    prepareSimulation(run.content(), run.run().world);
    const sim::SavedWorld prepared;
    for (const int index : indexes) {
        prepared.restore();
        fights.push_back(runTracedFight(run.run(), index));
    }
    spdlog::set_level(level);
    return fights;
}

}  // namespace arena
