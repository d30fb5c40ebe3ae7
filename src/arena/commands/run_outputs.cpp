#include "arena/commands/run_outputs.h"

#include <cstdio>

#include <fmt/format.h>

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

void RunOutputs::finish(std::ostream& out, const RunDescription& description) {
    bar_.finish();
    out << formatReport(description, summarize(tally_, frameSeconds));
    if (csvFile_) csvFile_->keep();
    if (histogram_) {
        histogram_->stream() << histogramPng(tally_, frameSeconds);
        histogram_->keep();
    }
}

RunDescription describeReport(const RecordsHeader& header, FightRange range) {
    RunDescription run;
    run.fights = range.size();
    run.seed = header.seed;
    run.skillA = header.skillA;
    run.skillB = header.skillB;
    run.worldWidth = header.worldWidth;
    run.worldHeight = header.worldHeight;
    run.timeLimitSeconds = header.timeLimitSeconds;
    run.framesPerSecond = header.stepsPerSecond;
    run.assetsDirectory = header.assetsDirectory;
    run.overrides = header.overrides;
    if (range.size() != header.fights) {
        run.part = fmt::format("shard {}/{} of {}: fights {}", header.shard.index, header.shard.count, header.fights,
                               fightList({range}));
    }
    return run;
}

}  // namespace arena
