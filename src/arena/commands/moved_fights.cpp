#include "arena/commands/moved_fights.h"

#include "arena/evaluation/traced_fights.h"

namespace arena {

const Measure& rankingMeasure(const std::string& primary) {
    return primary.empty() ? measureKeyed("duration_seconds") : *measureShortNamed(primary);
}

std::vector<ExplainedFight> traceBothSides(const SideRun& baseline, const SideRun& candidate,
                                           const std::vector<int>& indexes) {
    auto before = traceFights(*baseline.loaded, indexes);
    auto after = traceFights(*candidate.loaded, indexes);
    std::vector<ExplainedFight> fights;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        fights.push_back(explainFight(indexes[i], std::move(before[i]), std::move(after[i])));
    }
    return fights;
}

}  // namespace arena
