// A comparison's sides: the baseline and each candidate (one, or one a value of a sweep) as
// configurations of fights, the fights of each that came back with their measures, and each
// side's records file (`--records FILE` gives FILE.baseline, FILE.candidate, FILE.candidate-K).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "arena/commands/options.h"
#include "arena/evaluation/loaded_run.h"
#include "arena/report/comparison.h"
#include "arena/transport/ledger.h"
#include "arena/transport/records_file.h"

namespace arena {

struct SideRun {
    std::string name;  // "baseline", "candidate", "candidate-K"
    RunConfiguration run;  // described, its comparison side named
    std::optional<LoadedRun> loaded;  // its content, read once; none for a merge of records
    FightLedger ledger;
    SideSamples samples;
    std::optional<RecordsWriter> records;
};

// Each side's content read, in the order the options give them.
std::vector<LoadedRun> loadSides(const Options& options);

// Every fault of the sides' overrides, each naming the option, the baseline's first.
std::vector<std::string> overrideFaultsOf(const std::vector<LoadedRun>& sides);

// The sides described and checked, the baseline first, each with its fights of `range` still
// to come. Throws naming the option or the file at fault.
std::vector<SideRun> describeSides(const Options& options, std::vector<LoadedRun> loaded, FightRange range);

// A record of the side's fights, in its place among them.
void addSample(SideRun& side, const FightRecord& record);

// Takes in what each side's records file holds already (resuming), or starts it.
void openSideRecords(std::vector<SideRun>& sides, const Options& options, std::ostream& err);

// The name of a side's records file.
std::string sideRecordsPath(const std::string& path, const std::string& side);

}  // namespace arena
