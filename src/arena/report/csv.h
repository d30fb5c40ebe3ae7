// One CSV row per arena fight, in fight order, for spreadsheets and plotting: its outcome, the
// measures that have a column, its blood loss. Records may come in any order: a row waits only
// until the fights before it have come.
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "arena/fight/fight_record.h"

namespace arena {

class CsvWriter {
public:
    // Writes the header line; the rows start at fight `firstFight`.
    CsvWriter(std::ostream& out, int firstFight);

    void add(const FightRecord& record);
    // Rows still waiting for an earlier fight.
    [[nodiscard]] std::size_t waiting() const { return waiting_.size(); }

private:
    std::ostream& out_;
    int next_;
    std::map<int, std::string> waiting_;
};

std::string csvRow(const FightRecord& record);

}  // namespace arena
