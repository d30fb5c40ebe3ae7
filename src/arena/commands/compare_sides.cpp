#include "arena/commands/compare_sides.h"

#include <fmt/format.h>

#include "arena/evaluation/override_checks.h"
#include "arena/report/output_file.h"
#include "content/overrides.h"

namespace arena {
namespace {

RunConfiguration candidateWith(const Options& options, const std::optional<overrides::Override>& swept) {
    RunConfiguration side = options.run;
    const CompareOptions& c = options.compare;
    side.assetsDirectory = c.candidateAssets.value_or(options.run.assetsDirectory);
    side.skillA = c.candidateSkillA.value_or(options.run.skillA);
    side.skillB = c.candidateSkillB.value_or(options.run.skillB);
    side.seed = c.candidateSeed.value_or(options.run.seed);
    if (swept) side.overrides.push_back(*swept);
    return side;
}

// What a side's records header says of the comparison, so that `merge` can put it together.
ComparisonSide comparisonSide(const std::string& side, const Options& options) {
    ComparisonSide tag{side, options.compare.primary, {}, {}};
    if (options.compare.sweep) {
        tag.sweep = options.compare.sweep->parameter;
        tag.values = options.compare.sweep->values;
    }
    return tag;
}

RunConfiguration baselineOf(const Options& options) {
    RunConfiguration side = options.run;
    side.overrides.clear();
    return side;
}

std::vector<RunConfiguration> candidatesOf(const Options& options) {
    if (!options.compare.sweep) return {candidateWith(options, std::nullopt)};
    std::vector<RunConfiguration> sides;
    for (const auto& setting : options.compare.sweep->settings) sides.push_back(candidateWith(options, setting));
    return sides;
}

}  // namespace

std::vector<LoadedRun> loadSides(const Options& options) {
    std::vector<LoadedRun> sides{LoadedRun(baselineOf(options))};
    for (const auto& candidate : candidatesOf(options)) sides.emplace_back(candidate);
    return sides;
}

std::vector<std::string> overrideFaultsOf(const std::vector<LoadedRun>& sides) {
    std::vector<std::string> faults;
    for (const LoadedRun& side : sides) {
        const auto found = overrideFaults(side);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    return faults;
}

std::vector<SideRun> describeSides(const Options& options, std::vector<LoadedRun> loaded, FightRange range) {
    std::vector<SideRun> sides;
    sides.reserve(loaded.size());
    for (std::size_t k = 0; k < loaded.size(); ++k) {
        std::string name = k == 0 ? "baseline" : options.compare.sweep ? fmt::format("candidate-{}", k) : "candidate";
        loaded[k].describe();
        RunConfiguration described = loaded[k].run();
        described.comparison = comparisonSide(name, options);
        sides.push_back({std::move(name), std::move(described), std::move(loaded[k]), FightLedger(range),
                         SideSamples(range.size()), {}});
    }
    return sides;
}

void addSample(SideRun& side, const FightRecord& record) {
    // Samples are placed relative to the range: in a shard starting at fight 250, record 260 goes
    // to place 10.
    side.samples.add(record, record.index - side.ledger.range().begin);
}

std::string sideRecordsPath(const std::string& path, const std::string& side) { return path + "." + side; }

void openSideRecords(std::vector<SideRun>& sides, const Options& options, std::ostream& err) {
    for (SideRun& side : sides) {
        const std::string path = sideRecordsPath(options.recordsPath, side.name);
        checkWritable(options.resume ? "--resume" : "--records", path);
        OpenedRecords opened = openRecords(path, side.run, options.resume, [&](const FightRecord& record, const std::string&) {
            side.ledger.receive(record.index);
            addSample(side, record);
        });
        for (const auto& notice : opened.notices) err << "kelvaro-arena: " << notice << "\n";
        side.records.emplace(std::move(opened.writer));
    }
}

}  // namespace arena
