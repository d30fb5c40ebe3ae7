/*
 * Writes fights as CSV lines in order of index, whatever order they arrive in. CsvWriter holds
 * early rows as finished text and releases them once the gap before them closes.
 */
#include "arena/report/csv.h"

#include <fmt/format.h>

namespace arena {

// The order of the fields must match the header written by the constructor, column for column.
std::string csvRow(const FightRecord& r, double frameSeconds) {
    return fmt::format("{},{},{},{},{:.3f},{},{},{},{},{},{},{},{},{:.3f},{:.3f}\n", r.index, r.seed,
                       outcomeName(r.outcome), causeName(r.cause), r.frames * frameSeconds, r.turns, r.attacks,
                       totalWounds(r), totalInnerDamage(r), r.counters, r.counterFumbles, r.attackerFumbles, r.slips,
                       r.bloodLossA, r.bloodLossB);
}

CsvWriter::CsvWriter(std::ostream& out, double frameSeconds, int firstFight)
    : out_{out}, frameSeconds_{frameSeconds}, next_{firstFight} {
    out_ << "fight,seed,winner,ended_by,duration_seconds,turns,attacks,wounds,inner_damage,counters,"
            "counter_fumbles,attacker_fumbles,slips,blood_loss_a,blood_loss_b\n";
}

void CsvWriter::add(const FightRecord& record) {
    if (record.index != next_) {
        waiting_.emplace(record.index, csvRow(record, frameSeconds_));
        return;
    }
    out_ << csvRow(record, frameSeconds_);
    // With fights from 0 arriving as 2, 0, 1, row 2 waits until 1 is written and then follows at
    // once.
    for (auto row = waiting_.find(++next_); row != waiting_.end(); row = waiting_.find(++next_)) {
        out_ << row->second;
        waiting_.erase(row);
    }
}

}  // namespace arena
