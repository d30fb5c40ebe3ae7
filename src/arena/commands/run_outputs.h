// Where every record of a run goes as it comes, in whatever order: the statistics, the CSV
// rows, the records file and the progress bar; at the end the report, the CSV file and the
// histogram. A run and a merge of its shards print the same through it.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "arena/commands/options.h"
#include "arena/report/csv.h"
#include "arena/report/output_file.h"
#include "arena/report/progress.h"
#include "arena/report/statistics.h"
#include "arena/transport/ledger.h"
#include "arena/transport/records_file.h"

namespace arena {

class RunOutputs {
public:
    // Opens the CSV and histogram files the options ask for; throws naming an unwritable one.
    RunOutputs(const Options& options, FightRange range);

    void writeRecordsTo(RecordsWriter writer) { records_.emplace(std::move(writer)); }

    // A record already in the records file (resumed, merged) is not written to it again.
    void take(const FightRecord& record, const std::string& line, bool recordIt);

    // The report of the fights of `range` of the run `header` names, and the files.
    void finish(std::ostream& out, const RunConfiguration& header, FightRange range);

private:
    ProgressBar bar_;
    Tally tally_;
    int done_ = 0;
    std::optional<OutputFile> csvFile_;
    std::optional<CsvWriter> csv_;
    std::optional<OutputFile> histogram_;
    std::optional<RecordsWriter> records_;
};

}  // namespace arena
