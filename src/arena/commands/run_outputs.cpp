#include "arena/commands/run_outputs.h"

#include <cstdio>

#include "arena/fight/fight.h"
#include "arena/report/histogram.h"

namespace arena {

RunOutputs::RunOutputs(const Options& options, FightRange range)
    : bar_(range.size(), stderr, progressWanted(options.quiet)) {
    if (!options.csvPath.empty()) {
        csvFile_.emplace("--csv", options.csvPath);
        csv_.emplace(csvFile_->stream(), range.begin);
    }
    if (!options.histogramPath.empty()) histogram_.emplace("--histogram", options.histogramPath);
}

void RunOutputs::take(const FightRecord& record, const std::string& line, bool recordIt) {
    add(tally_, record);
    if (csv_) csv_->add(record);
    if (recordIt && records_) records_->append(line);
    bar_.update(++done_);
}

void RunOutputs::finish(std::ostream& out, const RunConfiguration& header, FightRange range) {
    bar_.finish();
    // The files first: a run whose files fail prints no report.
    if (csvFile_) csvFile_->keep();
    if (histogram_) {
        histogram_->stream() << histogramPng(tally_, frameSeconds);
        histogram_->keep();
    }
    out << formatReport(header, range, summarize(tally_, frameSeconds));
}

}  // namespace arena
