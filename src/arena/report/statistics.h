// The arena's statistics: fight records summed up as they come, in any order, and the
// printed report. Only counts are kept, so memory does not grow with the number of fights.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "arena/fight/fight_record.h"
#include "arena/fight/run_configuration.h"

namespace arena {

// Fights per whole value (a duration in frames, a number of turns).
using ValueCounts = std::map<int, long long>;

// Percentiles interpolate linearly between the two nearest ranks.
struct Distribution {
    double mean = 0;
    double median = 0;
    double p10 = 0;
    double p90 = 0;
    double min = 0;
    double max = 0;
};
// Of the values `key * unit`, each counted `count` times: the same figures, to the last bit,
// as the sorted list of every value (the mean adds them one by one in ascending order).
Distribution describe(const ValueCounts& counts, double unit);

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

struct OutcomeCounts {
    long long winsA = 0;
    long long winsB = 0;
    long long draws = 0;
};

// The accumulator of a run's records: one per side of a comparison, fed in any order.
struct Tally {
    Summary counts;  // every count; the distributions are summarize()'s to fill in
    std::map<int, OutcomeCounts> outcomesByFrames;  // a fight's duration in frames
    ValueCounts fightsByTurns;
};

void add(Tally& tally, const FightRecord& record);
Summary summarize(const Tally& tally, double frameSeconds);
Summary summarize(const std::vector<FightRecord>& records, double frameSeconds);

// Which part of the run the fights of `range` are, for a shard's own report ("shard 2/3 of 240:
// fights 80-159"); empty for the whole run.
std::string partOf(const RunConfiguration& run, FightRange range);

// The report of the fights of `range` of the run, the run described at its head.
std::string formatReport(const RunConfiguration& run, FightRange range, const Summary& summary);

}  // namespace arena
