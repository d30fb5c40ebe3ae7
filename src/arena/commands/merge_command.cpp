#include "arena/commands/merge_command.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "arena/commands/arena_tool.h"
#include "arena/commands/compare_output.h"
#include "arena/commands/compare_sides.h"
#include "arena/commands/run_outputs.h"
#include "arena/transport/merge.h"

namespace arena {
namespace {

// A word as the shell reads it back: quoted unless it is made of characters the shell takes as
// they are.
std::string shellWord(const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                               "0123456789_./:=,+-%@") == std::string::npos;
    if (plain) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool setsWorld(const std::vector<std::string>& overrides) {
    return std::any_of(overrides.begin(), overrides.end(),
                       [](const std::string& o) { return o.starts_with("config.json:/world_data"); });
}

bool setsWorld(const RunConfiguration& run) { return setsWorld(run.overrideTexts()); }

// The options of the run a header names, as the command line that ran it gave them.
std::string runOptions(const RunConfiguration& h) {
    std::string text = fmt::format("--fights {} --seed {} --skill-a {} --skill-b {}", h.fights, h.seed, h.skillA, h.skillB);
    if (!setsWorld(h)) text += fmt::format(" --world {}x{}", h.world.width, h.world.height);
    text += fmt::format(" --time-limit {} --assets {}", h.timeLimitSeconds, shellWord(h.assetsDirectory));
    for (const auto& o : h.overrideTexts()) text += " --set " + shellWord(o);
    return text;
}

// Which shard's fights are missing, and the whole command that runs them again.
std::string missingFights(const std::vector<MissingShard>& missing, const RunConfiguration& header) {
    const int count = header.shard.count;
    std::string text;
    for (const MissingShard& m : missing) {
        const std::string rerun = fmt::format("kelvaro-arena {} --shard {}/{} --resume {}", runOptions(header), m.shard,
                                              count, m.file.empty() ? "FILE" : shellWord(m.file));
        text += m.file.empty() ? fmt::format("\n  shard {}/{} (fights {}): no file; run it into a records file FILE "
                                             "with:\n    {}",
                                             m.shard, count, fightList({m.range}), rerun)
                               : fmt::format("\n  {} (shard {}/{}) lacks fights {}: run\n    {}", m.file, m.shard,
                                             count, fightList(m.lacking), rerun);
    }
    return text;
}

void mergeRun(const Options& options, const std::vector<RunConfiguration>& headers, std::ostream& out, std::ostream& err) {
    const ShardFiles files = checkShardFiles(options.mergedFiles, headers);
    const RunConfiguration& run = files.header;
    Options outputOptions = options;
    outputOptions.run.fights = run.fights;
    RunOutputs outputs(outputOptions, {0, run.fights});
    FightLedger ledger({0, run.fights});
    readShardFiles(
        files, ledger, [&](const FightRecord& record, const std::string& line) { outputs.take(record, line, false); },
        [&](const std::string& path) { err << fmt::format("kelvaro-arena: {}: the last line was cut off: dropped\n", path); });
    if (!ledger.complete()) {
        throw std::runtime_error("the records lack fights of the run:" +
                                 missingFights(missingShards(ledger, files), run));
    }
    outputs.finish(out, run, {0, run.fights});
}

// One side's shards of a merged comparison, checked as a plain merge checks a run's; the
// shards with fights missing are given back.
std::vector<MissingShard> mergeSide(const std::vector<std::string>& paths, const std::vector<RunConfiguration>& headers,
                                    SideRun& side, std::map<int, std::string>& fileOfShard) {
    const ShardFiles files = checkShardFiles(paths, headers);
    fileOfShard.insert(files.fileOfShard.begin(), files.fileOfShard.end());
    readShardFiles(
        files, side.ledger, [&](const FightRecord& record, const std::string&) { addSample(side, record); },
        [](const std::string&) {});
    return side.ledger.complete() ? std::vector<MissingShard>{} : missingShards(side.ledger, files);
}

// The sides of one comparison share its fights, world, time limit and shards; only their
// content, seeds, skills and overrides may differ.
void checkSidesAgree(const std::string& path, const RunConfiguration& baseline, const std::string& basePath,
                     const RunConfiguration& side) {
    RunConfiguration same = side;
    same.seed = baseline.seed;
    same.skillA = baseline.skillA;
    same.skillB = baseline.skillB;
    same.assetsDirectory = baseline.assetsDirectory;
    same.contentHash = baseline.contentHash;
    same.overrides = baseline.overrides;
    same.comparison->side = baseline.comparison->side;
    if (const auto differs = disagreement(baseline, same); !differs.empty()) {
        throw std::runtime_error(fmt::format("{}: records of another comparison than {}: {}", path, basePath, differs));
    }
}

// The options of the comparison the sides' headers name, as the command line that ran it gave them.
std::string compareOptions(const RunConfiguration& base, const RunConfiguration& candidate, const ComparisonSide& tag) {
    std::string text = fmt::format("compare --baseline {}", shellWord(base.assetsDirectory));
    if (candidate.assetsDirectory != base.assetsDirectory) text += " --candidate " + shellWord(candidate.assetsDirectory);
    text += fmt::format(" --fights {} --seed {}", base.fights, base.seed);
    if (candidate.seed != base.seed) text += fmt::format(" --candidate-seed {}", candidate.seed);
    text += fmt::format(" --skill-a {} --skill-b {}", base.skillA, base.skillB);
    if (candidate.skillA != base.skillA) text += fmt::format(" --candidate-skill-a {}", candidate.skillA);
    if (candidate.skillB != base.skillB) text += fmt::format(" --candidate-skill-b {}", candidate.skillB);
    if (!setsWorld(candidate)) text += fmt::format(" --world {}x{}", base.world.width, base.world.height);
    text += fmt::format(" --time-limit {}", base.timeLimitSeconds);
    auto sets = candidate.overrideTexts();
    if (!tag.sweep.empty() && !sets.empty()) sets.pop_back();  // the first swept value
    for (const auto& o : sets) text += " --set " + shellWord(o);
    if (!tag.sweep.empty()) text += " --sweep " + shellWord(fmt::format("{}={}", tag.sweep, fmt::join(tag.values, ",")));
    if (!tag.primary.empty()) text += " --primary " + tag.primary;
    return text;
}

void mergeComparison(const std::vector<std::string>& paths, const std::vector<RunConfiguration>& headers,
                     std::ostream& out) {
    struct Files {
        std::vector<std::string> paths;
        std::vector<RunConfiguration> headers;
    };
    std::map<std::string, Files> bySide;
    ComparisonSide tag;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!headers[i].comparison) throw std::runtime_error(paths[i] + ": records of a plain run, not of a comparison");
        checkSidesAgree(paths[i], headers.front(), paths.front(), headers[i]);
        tag = *headers[i].comparison;
        auto& side = bySide[tag.side];
        side.paths.push_back(paths[i]);
        side.headers.push_back(headers[i]);
    }
    FinishedComparison finished;
    finished.primary = tag.primary;
    if (!finished.primary.empty() && measureShortNamed(finished.primary) == nullptr) {
        throw std::runtime_error(fmt::format("{}: the comparison's primary measure \"{}\" is no measure's short name",
                                             paths.back(), finished.primary));
    }
    if (!tag.sweep.empty()) finished.sweep = Sweep{tag.sweep, tag.values, {}};
    std::vector<std::string> names{"baseline"};
    const std::size_t values = finished.sweep ? finished.sweep->values.size() : 0;
    if (!finished.sweep) names.emplace_back("candidate");
    for (std::size_t k = 1; k <= values; ++k) names.push_back(fmt::format("candidate-{}", k));
    std::vector<SideRun> sides;
    sides.reserve(names.size());
    std::string lacking;
    std::set<int> lackingShards;
    std::map<int, std::string> stemOfShard;
    for (const auto& name : names) {
        const auto found = bySide.find(name);
        if (found == bySide.end()) throw std::runtime_error(fmt::format("no records of the comparison's {}", name));
        const RunConfiguration& header = found->second.headers.front();
        const FightRange range{0, header.fights};
        sides.push_back({name, header, std::nullopt, FightLedger(range), SideSamples(range.size()), {}});
        std::map<int, std::string> fileOfShard;
        const auto missing = mergeSide(found->second.paths, found->second.headers, sides.back(), fileOfShard);
        for (const auto& [shard, file] : fileOfShard) {
            const std::string suffix = "." + name;
            stemOfShard.emplace(shard, file.ends_with(suffix) ? file.substr(0, file.size() - suffix.size()) : file);
        }
        if (missing.empty()) continue;
        std::vector<std::string> shards;
        for (const MissingShard& m : missing) {
            shards.push_back(fmt::format("{}/{}", m.shard, header.shard.count));
            lackingShards.insert(m.shard);
        }
        lacking += fmt::format("the {}'s records lack fights {} (shard {}); ", name, fightList(sides.back().ledger.missing()),
                               fmt::join(shards, ", "));
    }
    if (!lacking.empty()) {
        std::string reruns;
        for (const int shard : lackingShards) {
            const auto stem = stemOfShard.find(shard);
            reruns += fmt::format("\n    kelvaro-arena {} --shard {}/{} --resume {}",
                                  compareOptions(sides.front().run, sides[1].run, tag), shard,
                                  sides.front().run.shard.count,
                                  stem == stemOfShard.end() ? "FILE" : shellWord(stem->second));
        }
        throw std::runtime_error(lacking + "run each missing shard again (FILE: where its records go):" + reruns);
    }
    const RunConfiguration& baseline = sides.front().run;
    finished.range = {0, baseline.fights};
    finished.paired = baseline.seed == sides[1].run.seed;
    for (std::size_t k = 1; k < sides.size() && finished.sweep; ++k) {
        finished.rows.push_back({finished.sweep->values[k - 1], compare(sides.front().samples, sides[k].samples,
                                                                        baseline.fights, finished.paired,
                                                                        designOf(finished.primary))});
    }
    finished.baseline = &baseline;
    finished.candidate = &sides.back().run;
    finished.baselineSamples = &sides.front().samples;
    finished.candidateSamples = &sides.back().samples;
    printComparison(finished, std::nullopt, {}, out);
}

}  // namespace

int mergeCommand(const Options& options, std::ostream& out, std::ostream& err) {
    try {
        std::vector<RunConfiguration> headers;
        for (const std::string& path : options.mergedFiles) headers.push_back(readHeader(path));
        if (!headers.front().comparison) {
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
