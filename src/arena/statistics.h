// The arena's statistics: fight records summed up in fight order, and the printed report.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "arena/fight_record.h"

namespace arena {

// Percentiles interpolate linearly between the two nearest ranks.
struct Distribution {
    double mean = 0;
    double median = 0;
    double p10 = 0;
    double p90 = 0;
    double min = 0;
    double max = 0;
};
Distribution describe(std::vector<double> values);

struct Summary {
    int fights = 0;
    int winsA = 0;
    int winsB = 0;
    int draws = 0;
    std::map<EndCause, int> causes;
    Distribution durationSeconds;
    Distribution turnsPerFight;
    long long turns = 0;
    long long attacks = 0;
    long long counters = 0;
    long long counterFumbles = 0;
    long long attackerFumbles = 0;
    long long slips = 0;
    std::map<game::ActionEvent, long long> actions;
    std::map<std::pair<game::BodyPart, game::WoundType>, long long> wounds;
    std::map<game::BreakableBodyPart, long long> innerDamage;
    std::map<game::CombatantState, long long> statesEntered;
};

Summary summarize(const std::vector<FightRecord>& records, double frameSeconds);

// What the run was, printed at the head of the report.
struct RunDescription {
    int fights = 0;
    std::uint32_t seed = 0;
    float skillA = 0;
    float skillB = 0;
    int worldWidth = 0;
    int worldHeight = 0;
    double timeLimitSeconds = 0;
    int framesPerSecond = 0;
    std::string assetsDirectory;
};

std::string formatReport(const RunDescription& run, const Summary& summary);

}  // namespace arena
