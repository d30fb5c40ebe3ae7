#include "arena/commands/tune_command.h"

#include <map>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "arena/commands/arena_tool.h"
#include "arena/commands/tune_content.h"
#include "arena/commands/tune_fights.h"
#include "arena/commands/tune_options.h"
#include "arena/commands/tune_parameters.h"
#include "arena/report/comparison.h"
#include "arena/report/output_file.h"
#include "arena/report/progress.h"
#include "arena/report/tune_measures.h"
#include "arena/report/tune_page.h"
#include "arena/report/tune_report.h"
#include "arena/transport/records_file.h"

namespace arena {
namespace {

// One configuration the search tried: the fights of it that came back, as the targets' measures.
struct PointFights {
    int number = 0;  // in the order first tried; its records file is FILE.point-NUMBER
    MeasureColumns columns;
    std::optional<RecordsWriter> records;
};

std::vector<std::string> textsOf(const std::vector<overrides::Override>& set) {
    std::vector<std::string> texts;
    for (const auto& o : set) texts.push_back(o.text());
    return texts;
}

class TuneRun {
public:
    TuneRun(const TuneOptions& options, MpiJob* job)
        : options_{options}, job_{job}, fights_{options.run, job, advice()} {}

    int run(std::ostream& out, std::ostream& err) {
        err_ = &err;
        int status = prepare(err);
        if (status == 0) {
            try {
                status = tune(out, err);
            } catch (const std::exception& error) {
                if (job_ != nullptr) job_->fail();  // the other ranks may be waiting for rank 0
                err << "kelvaro-arena: " << error.what() << "\n" << advice();
                return exitFailure;
            }
        }
        fights_.stop(status);
        return status;
    }

private:
    [[nodiscard]] std::string advice() const {
        const std::string& path = options_.run.recordsPath;
        if (path.empty()) return {};
        return fmt::format("kelvaro-arena: {}.* hold every fight that came back: the same command with --resume {} "
                           "goes on where it stopped\n",
                           path, path);
    }

    // Everything that can be refused is, before the first fight: 2 for bad input, 1 for the rest.
    int prepare(std::ostream& err) {
        LoadedRun& start = start_.emplace(options_.run.run);
        try {
            if (const auto faults = overrides::problems(start.content()); !faults.empty()) {
                for (const auto& fault : faults) err << "kelvaro-arena: " << fault << "\n";
                return exitUsage;
            }
            parameters_ = readParameters(options_, start.content());
        } catch (const UsageError& error) {
            err << "kelvaro-arena: " << error.what() << "\n";
            return exitUsage;
        }
        try {
            if (job_ != nullptr && options_.run.workers > 0) {
                throw std::runtime_error("--workers: under MPI every rank runs fights itself; start one rank per core");
            }
            start.describe();
            if (!options_.reportPath.empty()) {
                checkWritable("--report", options_.reportPath);
                charts_ = loadChartScripts();
            }
            if (!options_.contentPath.empty()) checkContentFolder(options_.contentPath);
            if (!options_.run.recordsPath.empty()) {
                checkWritable(options_.run.resume ? "--resume" : "--records", options_.run.recordsPath + ".point-1");
            }
        } catch (const std::exception& error) {
            err << "kelvaro-arena: " << error.what() << "\n";
            return exitFailure;
        }
        return 0;
    }

    int tune(std::ostream& out, std::ostream& err) {
        report_ = reportOf();
        std::vector<tuning::Parameter> searched;
        for (const auto& p : parameters_) searched.push_back({p.name(), p.low, p.high, p.start});
        std::vector<tuning::Target> targets;
        for (const auto& t : options_.targets) targets.push_back({t.measure->label, t.value, t.tolerance});
        tuning::Settings settings;
        settings.method = options_.method;
        settings.firstSamples = options_.firstFights;
        settings.maxSamples = options_.maxFights;
        report_.share = settings.share;
        int evaluations = 0;
        report_.result = tuning::search(
            searched, targets, settings, [this](const tuning::Point& x, int n) { return measureAt(x, n); },
            [&](const tuning::Evaluation& e) {
                if (!options_.run.quiet) {
                    err << "kelvaro-arena: " << evaluationLine(report_.parameters, report_.targets, e, ++evaluations)
                        << "\n";
                }
            });
        validate();
        return finish(out);
    }

    TuneReport reportOf() const {
        TuneReport r;
        const RunConfiguration& run = options_.run.run;
        const RunConfiguration& h = start_->run();
        r.heading.push_back(fmt::format("Kelvaro arena tune: seed {}, content {}, world {}x{}, time limit {} s, step 1/{} "
                                        "s, skill A {}, skill B {}",
                                        run.seed, run.assetsDirectory, h.world.width, h.world.height, run.timeLimitSeconds,
                                        h.stepsPerSecond, run.skillA, run.skillB));
        for (const auto& o : run.overrides) r.heading.push_back("  " + o.option());
        for (std::size_t i = 0; i < parameters_.size(); ++i) {
            const auto& p = parameters_[i];
            r.parameters.push_back({fmt::format("x{}", i + 1), p.name(), p.given.low, p.given.high, p.low, p.high,
                                    p.start, p.notes, {}});
        }
        for (const auto& t : options_.targets) r.targets.push_back({t.measure->label, t.value, t.tolerance});
        r.seed = run.seed;
        return r;
    }

    std::vector<tuning::Measured> measureAt(const tuning::Point& point, int fights) {
        const TuneBatch batch{"", textsOf(overridesAt(options_.run.run, parameters_, point)), options_.run.run.seed,
                              static_cast<int>(options_.maxFights), {0, fights}};
        PointFights& known = pointFights(batch);
        FightLedger ledger(batch.range);
        for (int i = 0; i < fights; ++i) {
            if (known.columns.has(i)) ledger.receive(i);
        }
        if (!ledger.complete()) {
            TuneBatch named = batch;
            named.name = fmt::format("evaluation at point {}", known.number);
            runBatch(named, ledger, [&known](const FightRecord& record, const std::string& line) {
                known.columns.add(record);
                if (known.records) known.records->append(line);
            });
        }
        std::vector<tuning::Measured> measured;
        for (const auto& t : options_.targets) {
            const stats::Interval i = known.columns.estimate(*t.measure, fights);
            measured.push_back({i.estimate, i.low, i.high});
        }
        return measured;
    }

    PointFights& pointFights(const TuneBatch& batch) {
        const std::string key = fmt::format("{}", fmt::join(batch.overrides, "\n"));
        if (const auto found = points_.find(key); found != points_.end()) return found->second;
        std::vector<const Measure*> measures;
        for (const auto& t : options_.targets) measures.push_back(t.measure);
        const int number = static_cast<int>(points_.size()) + 1;
        PointFights& fresh = points_.emplace(key, PointFights{number, MeasureColumns(measures), {}}).first->second;
        openRecords(batch, fmt::format("point-{}", number),
                    [&fresh](const FightRecord& record, const std::string&) { fresh.columns.add(record); }, fresh.records);
        return fresh;
    }

    void openRecords(const TuneBatch& batch, const std::string& suffix, const RecordLineFunction& onRecord,
                     std::optional<RecordsWriter>& writer) {
        if (options_.run.recordsPath.empty()) return;
        const std::string path = options_.run.recordsPath + "." + suffix;
        OpenedRecords opened = arena::openRecords(path, fights_.headerOf(batch), options_.run.resume, onRecord);
        if (!opened.notice.empty()) *err_ << "kelvaro-arena: " << opened.notice << "\n";
        writer.emplace(std::move(opened.writer));
    }

    void runBatch(const TuneBatch& batch, FightLedger& ledger, const RecordSink& sink) {
        ProgressBar bar(ledger.range().size(), stderr, progressWanted(options_.run.quiet));
        int done = ledger.receivedCount();
        fights_.run(batch, ledger, [&](const FightRecord& record, const std::string& line) {
            sink(record, line);
            bar.update(++done);
        });
    }

    // The fights of one side of the validation, all of them kept for the comparison.
    SideSamples runSide(const TuneBatch& batch, const std::string& suffix, RunConfiguration& header) {
        header = fights_.headerOf(batch);
        SideSamples samples(batch.fights);
        FightLedger ledger(batch.range);
        std::optional<RecordsWriter> records;
        openRecords(batch, suffix,
                    [&](const FightRecord& record, const std::string&) {
                        ledger.receive(record.index);
                        samples.add(record, record.index);
                    },
                    records);
        runBatch(batch, ledger, [&](const FightRecord& record, const std::string& line) {
            samples.add(record, record.index);
            if (records) records->append(line);
        });
        return samples;
    }

    void validate() {
        const RunConfiguration& run = options_.run.run;
        const int fights = options_.validationFights.value_or(std::max(2, report_.result.samples));
        const std::uint32_t seed = options_.validationSeed.value_or(run.seed + 1);
        const auto tuned = overridesAt(run, parameters_, report_.result.point);
        tunedSamples_ = runSide({"validation", textsOf(tuned), seed, fights, {0, fights}}, "validation", tunedHeader_);
        startSamples_ = runSide({"starting content", textsOf(run.overrides), seed, fights, {0, fights}}, "starting",
                                startHeader_);
        report_.validationSeed = seed;
        report_.validationFights = fights;
        for (const auto& t : options_.targets) report_.validated.push_back(estimateOf(tunedSamples_, *t.measure, fights));
        for (std::size_t i = 0; i < parameters_.size(); ++i) {
            for (const auto& o : parameters_[i].overridesAt(report_.result.point[i])) {
                report_.parameters[i].options.push_back(o.text());
            }
        }
    }

    int finish(std::ostream& out) {
        const Comparison comparison =
            compare(startSamples_, tunedSamples_, report_.validationFights, true);
        const ComparisonHeading heading{startHeader_, tunedHeader_, {}};
        out << formatTune(report_) << "The tuned content against the starting content, on the validation's fights:\n"
            << formatComparison(heading, comparison);
        if (charts_) writeTunePage(options_.reportPath, report_, comparison, *charts_);
        if (!options_.contentPath.empty()) {
            writeTunedContent(options_.run.run.assetsDirectory, options_.contentPath,
                              overridesAt(options_.run.run, parameters_, report_.result.point));
        }
        return everyTargetMet(report_) ? 0 : exitNotMet;
    }

    static constexpr int exitNotMet = 3;

    const TuneOptions& options_;
    MpiJob* job_;
    TuneFights fights_;
    std::optional<LoadedRun> start_;
    std::vector<ContentParameter> parameters_;
    std::optional<ChartScripts> charts_;
    std::map<std::string, PointFights> points_;
    TuneReport report_;
    SideSamples tunedSamples_;
    SideSamples startSamples_;
    RunConfiguration tunedHeader_;
    RunConfiguration startHeader_;
    std::ostream* err_ = nullptr;
};

}  // namespace

int tuneCommand(const std::vector<std::string>& arguments, MpiJob* job, std::ostream& out, std::ostream& err) {
    const bool speaking = job == nullptr || job->rank() == 0;
    TuneOptions options;
    try {
        options = parseTuneOptions(arguments);
    } catch (const UsageError& error) {
        if (speaking) err << "kelvaro-arena: " << error.what() << "\n\n" << tuneUsageText();
        return exitUsage;
    }
    if (options.help) {
        if (speaking) out << tuneUsageText();
        return 0;
    }
    if (!speaking) return TuneFights(options.run, job, {}).serve();
    return TuneRun(options, job).run(out, err);
}

}  // namespace arena
