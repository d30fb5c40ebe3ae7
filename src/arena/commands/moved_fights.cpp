#include "arena/commands/moved_fights.h"

#include "arena/commands/fight_commands.h"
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

MostMovedFights nameMostMoved(const SideRun& baseline, const SideRun& candidate, const std::string& primary,
                              FightRange range, int top) {
    const Measure& measure = rankingMeasure(primary);
    const auto moved = mostMoved(baseline.samples, candidate.samples, measure, range, top);
    std::vector<int> indexes;
    for (const MovedFight& fight : moved) indexes.push_back(fight.index);
    const auto traced = traceBothSides(baseline, candidate, indexes);
    const FightSides sides{baseline.run, candidate.run, primary};
    MostMovedFights most{&measure, range, {}};
    for (std::size_t i = 0; i < moved.size(); ++i) {
        most.fights.push_back({moved[i], partingLine(traced[i].parting), explainCommand(sides, moved[i].index)});
    }
    return most;
}

}  // namespace arena
