#include "arena/commands/sensitivity_command.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "arena/commands/sensitivity_heading.h"
#include "arena/evaluation/last_configuration.h"
#include "arena/report/output_file.h"
#include "arena/report/progress.h"
#include "arena/report/sensitivity_page.h"
#include "arena/report/sensitivity_report.h"
#include "arena/transport/records_file.h"
#include "arena/tune/parameters.h"
#include "arena/tune/sensitivity_values.h"
#include "kelvaro_sensitivity/global.h"

namespace arena {
namespace {

constexpr int exitUndecided = 3;
// A point's batch is small (a hundred fights or so) and a worker costs a fork of a loaded
// process: a worker for each this many fights of the batch, up to those asked for.
constexpr int fightsPerWorker = 64;

// A point's fights that came back: for each, every measure's value and its exposure.
struct PointFights {
    int number = 0;  // in the order first asked; its records file is FILE.point-NUMBER
    std::vector<std::vector<double>> fights;  // by index, empty until it came back
    std::optional<RecordsWriter> records;
};

class SensitivityRun final : public Verb {
public:
    SensitivityRun(const Options& options, Job& job, std::ostream& out, std::ostream& err)
        : options_{options}, given_{options.sensitivity}, out_{out}, err_{err}, job_{job}, start_{options.run},
          fights_{job} {
        const std::string& path = options.recordsPath;
        if (!path.empty()) job.keepsRecords(path + ".*", path);
    }

    std::vector<std::string> refusals() override {
        if (auto faults = overrides::problems(start_.content()); !faults.empty()) return faults;
        try {
            if (given_.global.empty()) {
                values_ = readSensitivityValues(given_.scopes, start_.content(), given_.step);
            } else {
                ranges_ = readParameters(given_.global, start_.content());
            }
        } catch (const ParameterError& error) {
            return {error.what()};
        }
        return {};
    }

    void prepare() override {
        start_.describe();
        if (!given_.reportPath.empty()) {
            checkWritable("--report", given_.reportPath);
            charts_ = loadChartScripts();
        }
        if (!options_.csvPath.empty()) checkWritable("--csv", options_.csvPath);
        if (!options_.recordsPath.empty()) {
            checkWritable(options_.resume ? "--resume" : "--records", options_.recordsPath + ".start");
        }
    }

    int work() override {
        describeSensitivity(report_, start_.run(), given_, ranges_.size(), values_);
        measureStart();
        if (!ranges_.empty()) return global();
        search();
        // The files first: a search whose CSV or page fails prints no report.
        if (!options_.csvPath.empty()) {
            OutputFile csv("--csv", options_.csvPath);
            writeSensitivityCsv(csv.stream(), report_);
            csv.keep();
        }
        if (charts_) writeSensitivityPage(given_.reportPath, report_, *charts_);
        out_ << formatSensitivity(report_);
        return report_.result.budgetReached ? exitUndecided : 0;
    }

private:
    [[nodiscard]] RunConfiguration configurationAt(std::vector<overrides::Override> values, std::uint32_t seed,
                                                   long long fights) const {
        RunConfiguration run = options_.run;
        run.overrides = std::move(values);
        run.seed = seed;
        run.fights = static_cast<int>(std::min<long long>(fights, std::numeric_limits<int>::max()));
        run.shard = {};
        return run;
    }

    // The starting content's first fights: each measure's value there, the base of a relative
    // precision and of a rate's linearisation.
    void measureStart() {
        const int fights = given_.firstFights;
        const RunConfiguration run = configurationAt(options_.run.overrides, options_.run.seed, fights);
        PointFights& known = pointFights(run, "start");
        ensure(known, run, "the starting content", 0, fights);
        report_.startFights = fights;
        for (std::size_t j = 0; j < given_.measures.size(); ++j) {
            const Measure& m = *given_.measures[j];
            std::vector<double> values;
            std::vector<double> exposure;
            for (int i = 0; i < fights; ++i) {
                values.push_back(known.fights[static_cast<std::size_t>(i)][2 * j]);
                exposure.push_back(known.fights[static_cast<std::size_t>(i)][2 * j + 1]);
            }
            SensitivityMeasureRow row{m.label, "the " + (m.shortName.empty() ? m.label : m.shortName),
                                      unitOf(m).spoken, m.kind == MeasureKind::PER_100, valueOver(m, values, exposure), 0};
            if (row.rate) {
                double exposed = 0;
                for (const double e : exposure) exposed += e;
                if (exposed == 0) {
                    throw std::runtime_error(fmt::format("--measure {}: no fight of the starting content's first {} had "
                                                         "any {}, so the rate has no base to be read about",
                                                         m.label, fights, exposureOf(m).label));
                }
                meanExposure_.push_back(exposed / fights);
            } else {
                meanExposure_.push_back(0);
            }
            if (ranges_.empty()) row.precision = precisionOf(m, row.start);
            report_.measures.push_back(row);
        }
    }

    [[nodiscard]] double precisionOf(const Measure& m, double start) const {
        const PrecisionOption* chosen = nullptr;
        for (const auto& p : given_.precisions) {
            if (p.measure == &m || (p.measure == nullptr && chosen == nullptr)) chosen = &p;
        }
        const bool relative = chosen == nullptr || chosen->relative;
        const double value = chosen == nullptr ? defaultPrecisionPercent : chosen->value;
        if (!relative) return value;
        if (start == 0) {
            throw std::runtime_error(fmt::format("--precision: {} is 0 on the starting content's first {} fights, so no "
                                                 "share of it is a precision: give one in its unit, as --precision "
                                                 "'{}=X'",
                                                 m.label, given_.firstFights, m.label));
        }
        return std::abs(start) * value / 100;
    }

    void search() {
        std::vector<sensitivity::Value> values;
        for (const auto& v : values_.values) values.push_back({v.name, v.value, v.down, v.up, v.group, 0});
        std::vector<sensitivity::Measure> measures;
        for (const auto& m : report_.measures) measures.push_back({m.label, m.precision});
        sensitivity::Settings settings;
        settings.firstSamples = given_.firstFights;
        settings.budget = given_.maxFights;
        settings.paired = !given_.independent;
        settings.seed = options_.run.seed;
        report_.result = sensitivity::rank(
            values, measures, settings,
            [this](const std::vector<sensitivity::Request>& requests) { return answer(requests); },
            [this](const sensitivity::Stage& stage) {
                if (!options_.quiet) err_ << "kelvaro-arena: " << stageLine(stage) << "\n";
            });
    }

    // First-order and total indices over the ranges: every point of the design is a configuration
    // of its own, on fights of the run's seed.
    int global() {
        std::vector<sensitivity::Range> ranges;
        std::vector<GlobalValueRow> rows;
        for (const auto& p : ranges_) {
            ranges.push_back({p.name(), p.low, p.high});
            rows.push_back({p.name(), p.low, p.high, p.notes});
        }
        std::vector<std::string> measures;
        for (const auto& m : report_.measures) measures.push_back(m.label);
        sensitivity::GlobalSettings settings;
        settings.rows = given_.globalRows;
        settings.samples = given_.globalFights;
        settings.seed = options_.run.seed;
        const auto result = sensitivity::sobolIndices(
            ranges, measures, settings, [this](const std::vector<sensitivity::GlobalRequest>& requests) {
                std::vector<sensitivity::Request> asked;
                for (const auto& r : requests) asked.push_back({{}, r.first, r.count, 0});
                std::vector<RunConfiguration> runs;
                for (const auto& r : requests) {
                    runs.push_back(configurationAt(overridesAt(options_.run.overrides, ranges_, r.values),
                                                   options_.run.seed, given_.maxFights));
                }
                return answer(asked, runs);
            });
        out_ << formatGlobal(report_, rows, result);
        return 0;
    }

    [[nodiscard]] RunConfiguration configurationOf(const sensitivity::Request& request) const {
        std::vector<overrides::Override> all = options_.run.overrides;
        for (const auto& move : request.point) {
            const auto& v = values_.values[static_cast<std::size_t>(move.value)];
            const auto at = v.overridesAt(move.side == sensitivity::Side::UP ? v.up : -v.down);
            all.insert(all.end(), at.begin(), at.end());
        }
        // The independent samples are the fights of the next run seed.
        return configurationAt(std::move(all), options_.run.seed + static_cast<std::uint32_t>(request.stream),
                               given_.maxFights);
    }

    // Each request's fights, those of one configuration one after another so that its content is
    // loaded once a stage; the answers in the requests' order.
    std::vector<std::vector<double>> answer(const std::vector<sensitivity::Request>& requests) {
        std::vector<RunConfiguration> runs;
        for (const auto& r : requests) runs.push_back(configurationOf(r));
        return answer(requests, runs);
    }

    // The requests' fights (only their ranges are read), each in its configuration.
    std::vector<std::vector<double>> answer(const std::vector<sensitivity::Request>& requests,
                                            const std::vector<RunConfiguration>& runs) {
        std::vector<std::size_t> order(requests.size());
        std::map<std::string, std::size_t> firstAsked;
        for (std::size_t k = 0; k < requests.size(); ++k) {
            firstAsked.emplace(keyOf(runs[k]), k);
            order[k] = k;
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return firstAsked.at(keyOf(runs[a])) < firstAsked.at(keyOf(runs[b]));
        });
        long long total = 0;
        for (const auto& r : requests) total += r.count;
        ProgressBar bar(static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max())), stderr,
                        progressWanted(options_.quiet));
        long long done = 0;
        std::vector<std::vector<double>> answers(requests.size());
        for (const std::size_t k : order) {
            PointFights& known = pointFights(runs[k], "");
            ensure(known, runs[k], fmt::format("point {}", known.number), requests[k].first, requests[k].count, &bar, done);
            done += requests[k].count;
            answers[k] = samplesOf(known, requests[k]);
        }
        return answers;
    }

    [[nodiscard]] std::vector<double> samplesOf(const PointFights& known, const sensitivity::Request& request) const {
        std::vector<double> samples;
        for (int i = 0; i < request.count; ++i) {
            const auto& fight = known.fights[static_cast<std::size_t>(request.first + i)];
            for (std::size_t j = 0; j < report_.measures.size(); ++j) samples.push_back(sampleOf(j, fight));
        }
        return samples;
    }

    // A rate is read per fight by its linearisation (linearisedRate).
    [[nodiscard]] double sampleOf(std::size_t j, const std::vector<double>& fight) const {
        const auto& m = report_.measures[j];
        if (!m.rate) return fight[2 * j];
        return linearisedRate(m.start, meanExposure_[j], fight[2 * j], fight[2 * j + 1]);
    }

    [[nodiscard]] static std::string keyOf(const RunConfiguration& run) {
        return fmt::format("{}\nseed {}", fmt::join(run.overrideTexts(), "\n"), run.seed);
    }

    PointFights& pointFights(const RunConfiguration& run, const std::string& suffix) {
        const std::string key = keyOf(run);
        if (const auto found = points_.find(key); found != points_.end()) return found->second;
        const int number = suffix.empty() ? ++pointsNumbered_ : 0;
        PointFights& fresh = points_.emplace(key, PointFights{number, {}, {}}).first->second;
        if (!options_.recordsPath.empty()) {
            const std::string path =
                options_.recordsPath + "." + (suffix.empty() ? fmt::format("point-{}", number) : suffix);
            OpenedRecords opened = openRecords(path, fights_.described(run), options_.resume,
                                               [this, &fresh](const FightRecord& record, const std::string&) {
                                                   keep(fresh, record);
                                               });
            for (const auto& notice : opened.notices) err_ << "kelvaro-arena: " << notice << "\n";
            fresh.records.emplace(std::move(opened.writer));
        }
        return fresh;
    }

    void keep(PointFights& known, const FightRecord& record) {
        const auto index = static_cast<std::size_t>(record.index);
        if (known.fights.size() <= index) known.fights.resize(index + 1);
        auto& values = known.fights[index];
        values.clear();
        for (const Measure* m : given_.measures) {
            values.push_back(m->value(record));
            values.push_back(m->kind == MeasureKind::PER_100 ? exposureOf(*m).value(record) : 0);
        }
    }

    // Runs the fights first to first + count - 1 of the point that have not come back.
    void ensure(PointFights& known, const RunConfiguration& run, const std::string& name, long long first, int count,
                ProgressBar* bar = nullptr, long long doneBefore = 0) {
        const FightRange range{static_cast<int>(first), static_cast<int>(first) + count};
        FightLedger ledger(range);
        for (int i = range.begin; i < range.end; ++i) {
            if (static_cast<std::size_t>(i) < known.fights.size() && !known.fights[static_cast<std::size_t>(i)].empty()) {
                ledger.receive(i);
            }
        }
        long long done = doneBefore + ledger.receivedCount();
        if (bar != nullptr) bar->update(static_cast<int>(done));
        if (ledger.complete()) return;
        const int wanted = std::max(1, (count - ledger.receivedCount()) / fightsPerWorker);
        job_.useWorkers(options_.workers == 0 ? wanted : std::min(options_.workers, wanted));
        fights_.run(name, run, range, ledger, [&](const FightRecord& record, const std::string& line) {
            keep(known, record);
            if (known.records) known.records->append(line);
            if (bar != nullptr) bar->update(static_cast<int>(++done));
        });
    }

    const Options& options_;
    const SensitivityOptions& given_;
    std::ostream& out_;
    std::ostream& err_;
    Job& job_;
    LoadedRun start_;
    LastConfiguration fights_;
    SensitivityValues values_;
    std::vector<ContentParameter> ranges_;  // of --global
    std::optional<ChartScripts> charts_;
    std::map<std::string, PointFights> points_;
    int pointsNumbered_ = 0;
    std::vector<double> meanExposure_;  // per measure, of a rate's exposure on the starting content
    SensitivityReport report_;
};

}  // namespace

int sensitivityCommand(const Options& options, Job& job, std::ostream& out, std::ostream& err) {
    SensitivityRun run(options, job, out, err);
    return job.run(run, err);
}

}  // namespace arena
