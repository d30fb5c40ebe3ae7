#include "arena/report/csv.h"

#include <fmt/format.h>

#include "arena/report/measures.h"

namespace arena {
namespace {

// The measures with a column, in the table's order, between the fight's outcome and its blood loss.
const std::vector<const Measure*>& columns() {
    static const std::vector<const Measure*> kept = [] {
        std::vector<const Measure*> csv;
        for (const Measure& m : measures()) {
            if (m.csv) csv.push_back(&m);
        }
        return csv;
    }();
    return kept;
}

std::string header() {
    std::string line = "fight,seed,winner,ended_by";
    for (const Measure* m : columns()) line += "," + m->key;
    return line + ",blood_loss_a,blood_loss_b\n";
}

}  // namespace

std::string csvRow(const FightRecord& r) {
    std::string row = fmt::format("{},{},{},{}", r.index, r.seed, outcomeName(r.outcome), causeName(r.cause));
    for (const Measure* m : columns()) row += fmt::format(",{:.{}f}", m->value(r), unitOf(*m).decimals);
    return row + fmt::format(",{:.3f},{:.3f}\n", r.bloodLossA, r.bloodLossB);
}

CsvWriter::CsvWriter(std::ostream& out, int firstFight) : out_{out}, next_{firstFight} { out_ << header(); }

void CsvWriter::add(const FightRecord& record) {
    if (record.index != next_) {
        waiting_.emplace(record.index, csvRow(record));
        return;
    }
    out_ << csvRow(record);
    for (auto row = waiting_.find(++next_); row != waiting_.end(); row = waiting_.find(++next_)) {
        out_ << row->second;
        waiting_.erase(row);
    }
}

}  // namespace arena
