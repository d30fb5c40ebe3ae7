#include "arena/commands/merge_command.h"

#include <map>
#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "arena/commands/arena_tool.h"
#include "arena/commands/compare_output.h"
#include "arena/commands/compare_sides.h"
#include "arena/commands/run_outputs.h"
#include "arena/transport/merge.h"

namespace arena {
namespace {

// Which shard's fights are missing, and how to run them again.
std::string missingFights(const std::vector<MissingShard>& missing, int count) {
    std::string text;
    for (const MissingShard& m : missing) {
        text += m.file.empty() ? fmt::format("\n  shard {}/{} (fights {}): no file; run it with --shard {}/{}", m.shard,
                                             count, fightList({m.range}), m.shard, count)
                               : fmt::format("\n  {} (shard {}/{}) lacks fights {}: run --shard {}/{} --resume {}", m.file,
                                             m.shard, count, fightList(m.lacking), m.shard, count, m.file);
    }
    return text;
}

void mergeRun(const Options& options, const std::vector<RecordsHeader>& headers, std::ostream& out, std::ostream& err) {
    const ShardFiles files = checkShardFiles(options.mergedFiles, headers);
    const RecordsHeader& run = files.header;
    Options outputOptions = options;
    outputOptions.run.fights = run.fights;
    RunOutputs outputs(outputOptions, {0, run.fights});
    FightLedger ledger({0, run.fights});
    readShardFiles(
        files, ledger, [&](const FightRecord& record, const std::string& line) { outputs.take(record, line, false); },
        [&](const std::string& path) { err << fmt::format("kelvaro-arena: {}: the last line was cut off: dropped\n", path); });
    if (!ledger.complete()) {
        throw std::runtime_error("the records lack fights of the run:" +
                                 missingFights(missingShards(ledger, files), run.shard.count));
    }
    outputs.finish(out, describeReport(run, {0, run.fights}));
}

// One side's shards of a merged comparison, checked as a plain merge checks a run's.
void mergeSide(const std::vector<std::string>& paths, const std::vector<RecordsHeader>& headers, SideRun& side) {
    const ShardFiles files = checkShardFiles(paths, headers);
    readShardFiles(
        files, side.ledger, [&](const FightRecord& record, const std::string&) { addSample(side, record); },
        [](const std::string&) {});
    if (side.ledger.complete()) return;
    std::set<int> shards;
    for (const MissingShard& m : missingShards(side.ledger, files)) shards.insert(m.shard);
    std::vector<std::string> names;
    for (const int shard : shards) names.push_back(fmt::format("{}/{}", shard, files.header.shard.count));
    throw std::runtime_error(fmt::format("the {}'s records lack fights {} (shard {}): run the comparison with "
                                         "--shard K/N --resume FILE for each",
                                         side.name, fightList(side.ledger.missing()), fmt::join(names, ", ")));
}

void mergeComparison(const std::vector<std::string>& paths, const std::vector<RecordsHeader>& headers,
                     std::ostream& out) {
    struct Files {
        std::vector<std::string> paths;
        std::vector<RecordsHeader> headers;
    };
    std::map<std::string, Files> bySide;
    nlohmann::json tag;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (headers[i].comparison.empty()) throw std::runtime_error(paths[i] + ": records of a plain run, not of a comparison");
        tag = nlohmann::json::parse(headers[i].comparison);
        auto& side = bySide[tag.at("side").get<std::string>()];
        side.paths.push_back(paths[i]);
        side.headers.push_back(headers[i]);
    }
    FinishedComparison finished;
    finished.primary = tag.value("primary", "");
    if (tag.contains("sweep")) {
        finished.sweep = Sweep{tag.at("sweep").get<std::string>(), tag.at("values").get<std::vector<std::string>>(), {}};
    }
    std::vector<std::string> names{"baseline"};
    const std::size_t values = finished.sweep ? finished.sweep->values.size() : 0;
    if (!finished.sweep) names.emplace_back("candidate");
    for (std::size_t k = 1; k <= values; ++k) names.push_back(fmt::format("candidate-{}", k));
    std::vector<SideRun> sides;
    sides.reserve(names.size());
    for (const auto& name : names) {
        const auto found = bySide.find(name);
        if (found == bySide.end()) throw std::runtime_error(fmt::format("no records of the comparison's {}", name));
        const RecordsHeader& header = found->second.headers.front();
        const FightRange range{0, header.fights};
        sides.push_back({name, {}, header, FightLedger(range), SideSamples(range.size()), {}});
        mergeSide(found->second.paths, found->second.headers, sides.back());
    }
    const RecordsHeader& baseline = sides.front().header;
    finished.range = {0, baseline.fights};
    finished.paired = baseline.seed == sides[1].header.seed;
    for (std::size_t k = 1; k < sides.size() && finished.sweep; ++k) {
        finished.rows.push_back({finished.sweep->values[k - 1], compare(sides.front().samples, sides[k].samples,
                                                                        baseline.fights, finished.paired,
                                                                        designOf(finished.primary))});
    }
    finished.baseline = &baseline;
    finished.candidate = &sides.back().header;
    finished.baselineSamples = &sides.front().samples;
    finished.candidateSamples = &sides.back().samples;
    printComparison(finished, std::nullopt, {}, out);
}

}  // namespace

int mergeCommand(const Options& options, std::ostream& out, std::ostream& err) {
    try {
        std::vector<RecordsHeader> headers;
        for (const std::string& path : options.mergedFiles) headers.push_back(readHeader(path));
        if (headers.front().comparison.empty()) {
            mergeRun(options, headers, out, err);
        } else {
            mergeComparison(options.mergedFiles, headers, out);
        }
    } catch (const std::exception& error) {
        err << "kelvaro-arena: " << error.what() << "\n";
        return exitFailure;
    }
    return 0;
}

}  // namespace arena
