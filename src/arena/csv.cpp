/*
 * Writes fight records as comma-separated text under one header row, to an open stream or to a
 * file that replaces what was at the path.
 */
#include "arena/csv.h"

#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

namespace arena {

void writeCsv(std::ostream& out, const std::vector<FightRecord>& records, double frameSeconds) {
    out << "fight,seed,winner,ended_by,duration_seconds,turns,attacks,wounds,inner_damage,counters,"
           "counter_fumbles,attacker_fumbles,slips,blood_loss_a,blood_loss_b\n";
    for (const FightRecord& r : records) {
        // The duration is simulated time: 90 frames of 0.05 s print as 4.500.
        out << fmt::format("{},{},{},{},{:.3f},{},{},{},{},{},{},{},{},{:.3f},{:.3f}\n", r.index, r.seed,
                           outcomeName(r.outcome), causeName(r.cause), r.frames * frameSeconds, r.turns, r.attacks,
                           totalWounds(r), totalInnerDamage(r), r.counters, r.counterFumbles, r.attackerFumbles,
                           r.slips, r.bloodLossA, r.bloodLossB);
    }
}

void writeCsvFile(const std::string& path, const std::vector<FightRecord>& records, double frameSeconds) {
    std::ofstream file(path);
    if (!file) throw std::runtime_error("cannot write " + path);
    writeCsv(file, records, frameSeconds);
    // A failed insertion only sets the stream's state, so it is tested again after the rows.
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace arena
