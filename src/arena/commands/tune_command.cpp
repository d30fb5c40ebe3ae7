#include "arena/commands/tune_command.h"

#include <map>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "arena/evaluation/last_configuration.h"
#include "arena/report/comparison.h"
#include "arena/report/output_file.h"
#include "arena/report/progress.h"
#include "arena/report/tune_measures.h"
#include "arena/report/tune_page.h"
#include "arena/report/tune_report.h"
#include "arena/transport/records_file.h"
#include "arena/tune/parameters.h"
#include "arena/tune/tuned_content.h"

namespace arena {
namespace {

constexpr int exitNotMet = 3;

// One configuration the search tried: the fights of it that came back, as the targets' measures.
struct PointFights {
    int number = 0;  // in the order first tried; its records file is FILE.point-NUMBER
    // Filled from the records file on resume and from new fights alike, so it shows which fights
    // this point still lacks.
    MeasureColumns columns;
    // Stays empty when no records path was given; the sink tests it before appending.
    std::optional<RecordsWriter> records;
};

class TuneRun final : public Verb {
public:
    TuneRun(const Options& options, Job& job, std::ostream& out, std::ostream& err)
        : options_{options}, out_{out}, err_{err}, start_{options.run}, fights_{job} {
        const std::string& path = options.recordsPath;
        if (!path.empty()) job.keepsRecords(path + ".*", path);
    }

    std::vector<std::string> refusals() override {
        if (auto faults = overrides::problems(start_.content()); !faults.empty()) return faults;
        try {
            parameters_ = readParameters(options_.tune.parameters, start_.content());
        } catch (const ParameterError& error) {
            return {error.what()};
        }
        return {};
    }

    void prepare() override {
        start_.describe();
        if (!options_.tune.reportPath.empty()) {
            checkWritable("--report", options_.tune.reportPath);
            charts_ = loadChartScripts();
        }
        if (!options_.tune.contentPath.empty()) checkContentFolder(options_.tune.contentPath);
        if (!options_.recordsPath.empty()) {
            checkWritable(options_.resume ? "--resume" : "--records", options_.recordsPath + ".point-1");
        }
    }

    int work() override {
        report_ = reportOf();
        search();
        validate();
        return finish();
    }

private:
    // The starting configuration with other content values, at a run seed.
    [[nodiscard]] RunConfiguration configurationAt(std::vector<overrides::Override> values, std::uint32_t seed,
                                                   int fights) const {
        RunConfiguration run = options_.run;
        run.overrides = std::move(values);
        run.seed = seed;
        run.fights = fights;
        run.shard = {};
        return run;
    }

    void search() {
        std::vector<tuning::Parameter> searched;
        for (const auto& p : parameters_) searched.push_back({p.name(), p.low, p.high, p.start});
        std::vector<tuning::Target> targets;
        for (const auto& t : options_.tune.targets) targets.push_back({t.measure->label, t.value, t.tolerance});
        tuning::Settings settings;
        settings.method = options_.tune.method;
        settings.firstSamples = options_.tune.firstFights;
        settings.maxSamples = options_.tune.maxFights;
        report_.share = settings.share;
        int evaluations = 0;
        report_.result = tuning::search(
            searched, targets, settings, [this](const tuning::Point& x, tuning::Samples n) { return measureAt(x, n); },
            [&](const tuning::Evaluation& e) {
                if (!options_.quiet) {
                    err_ << "kelvaro-arena: " << evaluationLine(report_.parameters, report_.targets, e, ++evaluations)
                         << "\n";
                }
            });
    }

    [[nodiscard]] TuneReport reportOf() const {
        TuneReport r;
        const RunConfiguration& run = start_.run();
        r.heading.push_back(fmt::format("Kelvaro arena tune: seed {}, content {}, world {}x{}, time limit {} s, step 1/{} "
                                        "s, skill A {}, skill B {}",
                                        run.seed, run.assetsDirectory, run.world.width, run.world.height,
                                        run.timeLimitSeconds, run.stepsPerSecond, run.skillA, run.skillB));
        for (const auto& o : run.overrides) r.heading.push_back("  " + o.option());
        for (std::size_t i = 0; i < parameters_.size(); ++i) {
            const auto& p = parameters_[i];
            r.parameters.push_back({fmt::format("x{}", i + 1), p.name(), p.given.low, p.given.high, p.low, p.high,
                                    p.start, p.notes, {}});
        }
        for (const auto& t : options_.tune.targets) r.targets.push_back({t.measure->label, t.value, t.tolerance});
        r.seed = run.seed;
        return r;
    }

    std::vector<tuning::Measured> measureAt(const tuning::Point& point, tuning::Samples samples) {
        const RunConfiguration run = configurationAt(overridesAt(options_.run.overrides, parameters_, point),
                                                     options_.run.seed, static_cast<int>(options_.tune.maxFights));
        PointFights& known = pointFights(run);
        const FightRange fights{samples.first, samples.first + samples.count};
        FightLedger ledger(fights);
        for (int i = fights.begin; i < fights.end; ++i) {
            if (known.columns.has(i)) ledger.receive(i);
        }
        if (!ledger.complete()) {
            runBatch(fmt::format("evaluation at point {}", known.number), run, ledger,
                     [&known](const FightRecord& record, const std::string& line) {
                         known.columns.add(record);
                         if (known.records) known.records->append(line);
                     });
        }
        std::vector<tuning::Measured> measured;
        for (const auto& t : options_.tune.targets) {
            const stats::Interval i = known.columns.estimate(*t.measure, fights);
            measured.push_back({i.estimate, i.low, i.high, known.columns.each(*t.measure, fights)});
        }
        return measured;
    }

    PointFights& pointFights(const RunConfiguration& run) {
        const std::string key = fmt::format("{}", fmt::join(run.overrideTexts(), "\n"));
        if (const auto found = points_.find(key); found != points_.end()) return found->second;
        std::vector<const Measure*> measures;
        for (const auto& t : options_.tune.targets) measures.push_back(t.measure);
        const int number = static_cast<int>(points_.size()) + 1;
        PointFights& fresh = points_.emplace(key, PointFights{number, MeasureColumns(measures), {}}).first->second;
        openRecords(run, fmt::format("point-{}", number),
                    [&fresh](const FightRecord& record, const std::string&) { fresh.columns.add(record); }, fresh.records);
        return fresh;
    }

    void openRecords(const RunConfiguration& run, const std::string& suffix, const RecordLineFunction& onRecord,
                     std::optional<RecordsWriter>& writer) {
        if (options_.recordsPath.empty()) return;
        const std::string path = options_.recordsPath + "." + suffix;
        OpenedRecords opened = arena::openRecords(path, fights_.described(run), options_.resume, onRecord);
        for (const auto& notice : opened.notices) err_ << "kelvaro-arena: " << notice << "\n";
        writer.emplace(std::move(opened.writer));
    }

    void runBatch(const std::string& name, const RunConfiguration& run, FightLedger& ledger, const RecordSink& sink) {
        ProgressBar bar(ledger.range().size(), stderr, progressWanted(options_.quiet));
        int done = ledger.receivedCount();
        fights_.run(name, run, ledger.range(), ledger, [&](const FightRecord& record, const std::string& line) {
            sink(record, line);
            bar.update(++done);
        });
    }

    // The fights of one side of the validation, all of them kept for the comparison.
    SideSamples runSide(const std::string& name, const RunConfiguration& run, const std::string& suffix,
                        RunConfiguration& header) {
        header = fights_.described(run);
        SideSamples samples(run.fights);
        FightLedger ledger(run.range());
        std::optional<RecordsWriter> records;
        openRecords(run, suffix,
                    [&](const FightRecord& record, const std::string&) {
                        ledger.receive(record.index);
                        samples.add(record, record.index);
                    },
                    records);
        runBatch(name, run, ledger, [&](const FightRecord& record, const std::string& line) {
            samples.add(record, record.index);
            if (records) records->append(line);
        });
        return samples;
    }

    void validate() {
        const RunConfiguration& run = options_.run;
        const int fights = options_.tune.validationFights.value_or(std::max(2, report_.result.samples));
        const std::uint32_t seed = options_.tune.validationSeed.value_or(run.seed + 1);
        const auto tuned = overridesAt(run.overrides, parameters_, report_.result.point);
        tunedSamples_ = runSide("validation", configurationAt(tuned, seed, fights), "validation", tunedHeader_);
        startSamples_ = runSide("starting content", configurationAt(run.overrides, seed, fights), "starting",
                                startHeader_);
        report_.validationSeed = seed;
        report_.validationFights = fights;
        for (const auto& t : options_.tune.targets) report_.validated.push_back(estimateOf(tunedSamples_, *t.measure, fights));
        for (std::size_t i = 0; i < parameters_.size(); ++i) {
            for (const auto& o : parameters_[i].overridesAt(report_.result.point[i])) {
                report_.parameters[i].options.push_back(o.text());
            }
        }
    }

    int finish() {
        const Comparison comparison = compare(startSamples_, tunedSamples_, report_.validationFights, true);
        const ComparisonHeading heading{startHeader_, tunedHeader_, {}};
        // The files first: a tune whose page or content fails prints no report.
        if (charts_) writeTunePage(options_.tune.reportPath, report_, comparison, *charts_);
        if (!options_.tune.contentPath.empty()) {
            writeTunedContent(options_.run.assetsDirectory, options_.tune.contentPath,
                              overridesAt(options_.run.overrides, parameters_, report_.result.point));
        }
        out_ << formatTune(report_) << "The tuned content against the starting content, on the validation's fights:\n"
             << formatComparison(heading, comparison);
        return everyTargetMet(report_) ? 0 : exitNotMet;
    }

    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    LoadedRun start_;
    LastConfiguration fights_;
    std::vector<ContentParameter> parameters_;
    std::optional<ChartScripts> charts_;
    std::map<std::string, PointFights> points_;
    TuneReport report_;
    SideSamples tunedSamples_;
    SideSamples startSamples_;
    RunConfiguration tunedHeader_;
    RunConfiguration startHeader_;
};

}  // namespace

int tuneCommand(const Options& options, Job& job, std::ostream& out, std::ostream& err) {
    TuneRun tune(options, job, out, err);
    return job.run(tune, err);
}

}  // namespace arena
