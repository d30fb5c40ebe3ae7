#include "arena/commands/merge_command.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "arena/commands/compare_output.h"
#include "arena/commands/compare_sides.h"
#include "arena/commands/fight_commands.h"
#include "arena/commands/moved_fights.h"
#include "arena/commands/run_outputs.h"
#include "arena/transport/merge.h"

namespace arena {
namespace {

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

// One side's shards of a merged comparison, checked as a plain merge checks a run's; the
// shards with fights missing are given back.
std::vector<MissingShard> mergeSide(const std::vector<std::string>& paths, const std::vector<RunConfiguration>& headers,
                                    SideRun& side, std::map<int, std::string>& fileOfShard, std::ostream& err) {
    const ShardFiles files = checkShardFiles(paths, headers);
    fileOfShard.insert(files.fileOfShard.begin(), files.fileOfShard.end());
    readShardFiles(
        files, side.ledger, [&](const FightRecord& record, const std::string&) { addSample(side, record); },
        [&](const std::string& path, const RecordsRead& read) {
            if (!read.checked) err << "kelvaro-arena: " << uncheckedNotice(path) << "\n";
        });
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

// Each side's records files, by the side's name: every file a comparison's, of one comparison.
struct SideFiles {
    std::vector<std::string> paths;
    std::vector<RunConfiguration> headers;
};
std::map<std::string, SideFiles> filesBySide(const std::vector<std::string>& paths,
                                             const std::vector<RunConfiguration>& headers) {
    std::map<std::string, SideFiles> bySide;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!headers[i].comparison) throw std::runtime_error(paths[i] + ": records of a plain run, not of a comparison");
        checkSidesAgree(paths[i], headers.front(), paths.front(), headers[i]);
        auto& side = bySide[headers[i].comparison->side];
        side.paths.push_back(paths[i]);
        side.headers.push_back(headers[i]);
    }
    return bySide;
}

// The names of a comparison's sides: the baseline, then the candidate or one a swept value.
std::vector<std::string> sideNames(const ComparisonSide& tag) {
    std::vector<std::string> names{"baseline"};
    if (tag.sweep.empty()) names.emplace_back("candidate");
    for (std::size_t k = 1; k <= (tag.sweep.empty() ? 0 : tag.values.size()); ++k) {
        names.push_back(fmt::format("candidate-{}", k));
    }
    return names;
}

// A plain run's shards, or every side's shards of a comparison, read and checked; then printed.
class Merge final : public Verb {
public:
    Merge(const Options& options, std::ostream& out, std::ostream& err) : options_{options}, out_{out}, err_{err} {}

    std::vector<std::string> refusals() override { return {}; }

    void prepare() override {
        std::vector<RunConfiguration> headers;
        for (const std::string& path : options_.mergedFiles) headers.push_back(readHeader(path));
        if (headers.front().comparison) {
            readComparison(headers);
            if (namesMostMoved()) loadMostMovedSides();
        } else {
            readRun(headers);
        }
    }

    int work() override {
        if (outputs_) {
            outputs_->finish(out_, run_, {0, run_.fights});
        } else {
            if (namesMostMoved()) {
                finished_.mostMoved = nameMostMoved(sides_.front(), sides_.back(), finished_.primary, finished_.range,
                                                    options_.compare.top);
            }
            printComparison(finished_, std::nullopt, {}, out_);
        }
        return 0;
    }

private:
    void readRun(const std::vector<RunConfiguration>& headers) {
        const ShardFiles files = checkShardFiles(options_.mergedFiles, headers);
        run_ = files.header;
        Options outputOptions = options_;
        outputOptions.run.fights = run_.fights;
        outputs_.emplace(outputOptions, FightRange{0, run_.fights});
        FightLedger ledger({0, run_.fights});
        readShardFiles(
            files, ledger, [&](const FightRecord& record, const std::string& line) { outputs_->take(record, line, false); },
            [&](const std::string& path, const RecordsRead& read) {
                if (!read.checked) err_ << "kelvaro-arena: " << uncheckedNotice(path) << "\n";
                if (read.truncated) {
                    err_ << fmt::format("kelvaro-arena: {}: the last line was cut off: dropped\n", path);
                }
            });
        if (!ledger.complete()) {
            throw std::runtime_error("the records lack fights of the run:" +
                                     missingFights(missingShards(ledger, files), run_));
        }
    }

    void readComparison(const std::vector<RunConfiguration>& headers) {
        const auto bySide = filesBySide(options_.mergedFiles, headers);
        const ComparisonSide& tag = *headers.back().comparison;
        finished_.primary = tag.primary;
        if (!finished_.primary.empty() && measureShortNamed(finished_.primary) == nullptr) {
            throw std::runtime_error(fmt::format("{}: the comparison's primary measure \"{}\" is no measure's short name",
                                                 options_.mergedFiles.back(), finished_.primary));
        }
        if (!tag.sweep.empty()) finished_.sweep = Sweep{tag.sweep, tag.values, {}};
        for (const auto& name : sideNames(tag)) readSide(name, bySide);
        if (!lacking_.empty()) throw std::runtime_error(lacking_ + "run each missing shard again (FILE: where its records go):" + reruns(tag));
        decide();
    }

    void readSide(const std::string& name, const std::map<std::string, SideFiles>& bySide) {
        const auto found = bySide.find(name);
        if (found == bySide.end()) throw std::runtime_error(fmt::format("no records of the comparison's {}", name));
        const RunConfiguration& header = found->second.headers.front();
        const FightRange range{0, header.fights};
        sides_.push_back({name, header, std::nullopt, FightLedger(range), SideSamples(range.size()), {}});
        std::map<int, std::string> fileOfShard;
        const auto missing = mergeSide(found->second.paths, found->second.headers, sides_.back(), fileOfShard, err_);
        for (const auto& [shard, file] : fileOfShard) {
            const std::string suffix = "." + name;
            stemOfShard_.emplace(shard, file.ends_with(suffix) ? file.substr(0, file.size() - suffix.size()) : file);
        }
        if (missing.empty()) return;
        std::vector<std::string> shards;
        for (const MissingShard& m : missing) {
            shards.push_back(fmt::format("{}/{}", m.shard, header.shard.count));
            lackingShards_.insert(m.shard);
        }
        lacking_ += fmt::format("the {}'s records lack fights {} (shard {}); ", name,
                                fightList(sides_.back().ledger.missing()), fmt::join(shards, ", "));
    }

    // Sides of other seeds are other fights: none of them parted from its pair.
    bool namesMostMoved() const { return options_.compare.top > 0 && finished_.paired; }

    // The fights moved most are run again on the content the headers name, which must be the
    // content they ran on.
    void loadMostMovedSides() {
        for (SideRun* side : {&sides_.front(), &sides_.back()}) {
            LoadedRun loaded(side->run);
            loaded.describe();
            if (loaded.run().contentHash != side->run.contentHash) {
                throw std::runtime_error(fmt::format(
                    "--top {}: the {}'s fights are to be run again on the content under {}, which is not the content "
                    "they ran on (content hash {}, the records say {}): merge with --top 0, or where that content is",
                    options_.compare.top, side->name, side->run.assetsDirectory, loaded.run().contentHash,
                    side->run.contentHash));
            }
            side->loaded.emplace(std::move(loaded));
        }
    }

    // The command of each shard with fights missing, into its file.
    std::string reruns(const ComparisonSide& tag) const {
        std::string text;
        for (const int shard : lackingShards_) {
            const auto stem = stemOfShard_.find(shard);
            text += fmt::format("\n    kelvaro-arena {} --shard {}/{} --resume {}",
                                compareOptions(sides_.front().run, sides_[1].run, tag), shard,
                                sides_.front().run.shard.count,
                                stem == stemOfShard_.end() ? "FILE" : shellWord(stem->second));
        }
        return text;
    }

    void decide() {
        const RunConfiguration& baseline = sides_.front().run;
        finished_.range = {0, baseline.fights};
        finished_.paired = baseline.seed == sides_[1].run.seed;
        for (std::size_t k = 1; k < sides_.size() && finished_.sweep; ++k) {
            finished_.rows.push_back({finished_.sweep->values[k - 1],
                                      compare(sides_.front().samples, sides_[k].samples, baseline.fights,
                                              finished_.paired, designOf(finished_.primary))});
        }
        finished_.baseline = &baseline;
        finished_.candidate = &sides_.back().run;
        finished_.baselineSamples = &sides_.front().samples;
        finished_.candidateSamples = &sides_.back().samples;
    }

    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    RunConfiguration run_;
    std::optional<RunOutputs> outputs_;
    std::vector<SideRun> sides_;
    FinishedComparison finished_;
    std::string lacking_;
    std::set<int> lackingShards_;
    std::map<int, std::string> stemOfShard_;
};

}  // namespace

int mergeCommand(const Options& options, Job& job, std::ostream& out, std::ostream& err) {
    Merge merge(options, out, err);
    return job.run(merge, err);
}

}  // namespace arena
