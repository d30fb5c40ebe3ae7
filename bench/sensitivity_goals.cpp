// The goals of `kelvaro-arena sensitivity`, measured side by side in one run on the shipped world
// and content, the mean fight duration as the measure, seed 5:
//  1. every value ranked, each placed (its interval narrower than half its size) or shown to do
//     less than ±0.2 s per +10%: the real binary with --workers 14, and under taskset on two cores
//     with --workers 2, timed, with the fights it spent; beside it the floor, the fights any design
//     on these pairs needs: each value alone on as many fights as its final paired spread says
//     place it or bound it;
//  2. a first look of every value alone, paired by seed and again on independent sides at the
//     same fights a point: how much narrower pairing makes each interval;
//  3. the search in process with groups screened first, as the binary runs it, and with every
//     value alone from the start: what screening buys on fights.
// Run from the source tree: bench_sensitivity_goals [fights a point of the first look, default 200]
//                                                   [parts, default all: search14,search2,pairing,screening]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "arena/commands/options.h"
#include "arena/evaluation/last_configuration.h"
#include "arena/report/measures.h"
#include "arena/tune/sensitivity_values.h"
#include "kelvaro_sensitivity/sensitivity.h"
#include "spawned_run.h"

namespace {

constexpr double precision = 0.2;  // s per +10%
const std::vector<std::string> ranking{"sensitivity", "--measure", "duration", "--seed", "5", "--quiet",
                                       "--precision", "duration=0.2"};

std::string arenaPath() {
    return (std::filesystem::canonical("/proc/self/exe").parent_path() / "kelvaro-arena").string();
}

// The fights a point a value needs on its own paired spread, from an interval on `samples`
// fights a point: placed, its interval narrower than half its size; else bounded within the
// precision.
double pointsFloor(const std::string& verdict, double estimate, double low, double high, double samples) {
    const double half = (high - low) / 2;
    const double size = std::abs(estimate);
    const double wanted = verdict == "placed" ? size / 4 : std::max(precision - size, precision / 10);
    return samples * std::pow(half / wanted, 2);
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.emplace_back();
        else if (c != '\n') fields.back() += c;
    }
    return fields;
}

// The real binary on `cores` cores with as many workers; the ranking read back from its CSV,
// the fights from its page.
void search(int workers, const std::string& cores) {
    const std::string output = fmt::format("/tmp/kelvaro-sensitivity-goal-{}", workers);
    std::vector<std::string> words;
    if (!cores.empty()) words = {"taskset", "-c", cores};
    words.push_back(arenaPath());
    words.insert(words.end(), ranking.begin(), ranking.end());
    words.insert(words.end(),
                 {"--workers", std::to_string(workers), "--csv", output + ".csv", "--report", output + ".html"});
    const SpawnedRun run = spawnAndWait(words);
    if (!run.succeeded) {
        std::printf("search, %d workers: the run failed or left values undecided\n", workers);
        return;
    }
    std::ifstream csv(output + ".csv");
    std::map<std::string, int> verdicts;
    double floor = 0;
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line)) {
        const auto f = fieldsOf(line);  // verdict 6, effect 7, low 8, high 9, fights a point 14
        ++verdicts[f[6]];
        const double samples = std::stod(f[14]);
        floor += 2 * std::max(samples / 4, pointsFloor(f[6], std::stod(f[7]), std::stod(f[8]), std::stod(f[9]), samples));
    }
    std::ifstream page(output + ".html");
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    std::smatch spent;
    std::regex_search(html, spent, std::regex(R"((\d+) fights in all)"));
    std::printf("search, %2d workers%s: %.1f s wall, %.1f CPU-s of the leading process, %s fights; placed %d, no "
                "effect %d, undecided %d; floor %.0f fights (every value alone on the fights its final paired spread "
                "needs)\n",
                workers, cores.empty() ? "" : (" on cores " + cores).c_str(), run.wallSeconds, cpuSeconds(run.usage),
                spent.size() > 1 ? spent[1].str().c_str() : "?", verdicts["placed"], verdicts["no effect found"],
                verdicts["undecided"], floor);
}

// Every value alone through the arena's own job and workers.
class Points {
public:
    Points()
        : options_{arena::parseOptions(ranking)},
          start_{options_.run.assetsDirectory, options_.run.overrides},
          values_{arena::readSensitivityValues({}, start_, options_.sensitivity.step)},
          job_{nullptr, 14},
          fights_{job_} {}

    [[nodiscard]] std::vector<sensitivity::Value> values() const {
        std::vector<sensitivity::Value> out;
        for (const auto& v : values_.values) out.push_back({v.name, v.value, v.down, v.up, v.group, 0});
        return out;
    }

    std::vector<std::vector<double>> operator()(const std::vector<sensitivity::Request>& requests) {
        std::vector<std::vector<double>> answers;
        for (const auto& r : requests) {
            arena::RunConfiguration run = options_.run;
            for (const auto& move : r.point) {
                const auto& v = values_.values[static_cast<std::size_t>(move.value)];
                const auto at = v.overridesAt(move.side == sensitivity::Side::UP ? v.up : -v.down);
                run.overrides.insert(run.overrides.end(), at.begin(), at.end());
            }
            run.seed += static_cast<std::uint32_t>(r.stream);
            run.fights = static_cast<int>(r.first) + r.count;
            std::vector<double> durations(static_cast<std::size_t>(r.count));
            arena::FightLedger ledger({static_cast<int>(r.first), run.fights});
            fights_.run("a point", run, ledger.range(), ledger, [&](const arena::FightRecord& record, const std::string&) {
                durations[static_cast<std::size_t>(record.index - r.first)] = duration_.value(record);
            });
            answers.push_back(std::move(durations));
        }
        return answers;
    }

private:
    arena::Options options_;
    init::ContentSource start_;
    arena::SensitivityValues values_;
    arena::Job job_;
    arena::LastConfiguration fights_;
    const arena::Measure& duration_ = *arena::measureShortNamed("duration");
};

void pairing(int samples) {
    Points points;
    const auto values = points.values();
    const std::vector<sensitivity::Measure> measures{{"duration", precision}};
    sensitivity::Settings settings;
    settings.seed = 5;
    const auto started = std::chrono::steady_clock::now();
    const auto paired = sensitivity::oneAtATime(values, measures, samples, settings, std::ref(points));
    const double pairedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    settings.paired = false;
    const auto independent = sensitivity::oneAtATime(values, measures, samples, settings, std::ref(points));
    std::vector<double> ratios;
    std::pair<double, std::string> least{1e300, ""};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto& p = paired.effects[i][0];
        const auto& u = independent.effects[i][0];
        const double width = p.high - p.low;
        if (width > 0) ratios.push_back((u.high - u.low) / width);
        if (width > 0 && ratios.back() < least.first) least = {ratios.back(), values[i].name};
    }
    std::sort(ratios.begin(), ratios.end());
    const auto at = [&](double q) { return ratios[static_cast<std::size_t>(q * (ratios.size() - 1))]; };
    std::printf("first look: %zu values alone, %d fights a point, %lld fights paired (%.1f s with 14 workers)\n",
                values.size(), samples, paired.spent, pairedSeconds);
    std::printf("pairing: independent interval / paired interval over %zu values whose paired pairs differ: median %.1f, "
                "10th percentile %.1f, least %.2f (%s), most %.1f; %zu of %zu values have a paired interval of width 0\n",
                ratios.size(), at(0.5), at(0.1), ratios.front(), least.second.c_str(), ratios.back(),
                values.size() - ratios.size(), values.size());
}

// The search as the binary runs it, and with no group screened (every value alone from the
// first stage): what screening buys on real fights.
void screening() {
    Points points;
    const auto values = points.values();
    const std::vector<sensitivity::Measure> measures{{"duration", precision}};
    for (const bool screened : {true, false}) {
        sensitivity::Settings settings;
        settings.seed = 5;
        if (!screened) settings.patterns = static_cast<int>(values.size()) + 1;
        const auto started = std::chrono::steady_clock::now();
        const auto result = sensitivity::rank(values, measures, settings, std::ref(points));
        int open = 0;
        for (const auto& e : result.effects) open += e[0].verdict == sensitivity::Verdict::UNDECIDED ? 1 : 0;
        std::printf("screening %s: %lld fights in %zu stages, %.1f s with 14 workers, %d undecided\n",
                    screened ? "by groups" : "none, every value alone", result.spent, result.stages.size(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), open);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int samples = argc > 1 ? std::stoi(argv[1]) : 200;
    const std::string parts = argc > 2 ? argv[2] : "search14,search2,pairing,screening";
    if (parts.find("search14") != std::string::npos) search(14, "");
    if (parts.find("search2") != std::string::npos) search(2, "0,1");
    if (parts.find("pairing") != std::string::npos) pairing(samples);
    if (parts.find("screening") != std::string::npos) screening();
    return 0;
}
