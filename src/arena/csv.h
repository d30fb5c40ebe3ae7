// One CSV row per arena fight, in fight order, for spreadsheets and plotting.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "arena/fight_record.h"

namespace arena {

void writeCsv(std::ostream& out, const std::vector<FightRecord>& records, double frameSeconds);
// Throws naming the file when it cannot be written.
void writeCsvFile(const std::string& path, const std::vector<FightRecord>& records, double frameSeconds);

}  // namespace arena
