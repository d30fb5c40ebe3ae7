// What sequential stopping saves and what its answers are worth, on the fight duration:
// `compare --until-decided` on planted changes whose true size is measured first by a large
// fixed comparison (the pilot), each paired by seed:
//   - every open-wound chance raised by a tenth, with the effect at the true change, at two
//     thirds of it (the change 1.5 times the effect), at half of it (twice) and at twice it (half);
//   - no change: two wound types of one roll and equal chance swapped (the fights differ, no
//     distribution does), with the effect at the first change's size;
//   - a change that touches about a tenth of the fights: a penetrating wound where a ricochet
//     used to leave none, with the effect at its true change.
// For each: how often the verdict was right, wrong or undecided, the mean fights a side to stop
// against the fixed number that one look needs for the same error rates (stats::fixedSampleSize
// with the pilot's spread of a pair's difference, alpha 0.05 and beta 0.025 as the sequential
// test promises, and beta 0.05 as well), and how often the interval printed at the stop held the
// true change. Run from the source tree:
//   bench_compare_savings [--runs N] [--pilot N] [--batch N] [--max-fights N]
// (defaults: 200 runs a case, a pilot of 20000 fights a side, batches of 20, at most 3000).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "arena/commands/arena_tool.h"
#include "kelvaro_stats/intervals.h"
#include "kelvaro_stats/sequential.h"

namespace {

constexpr const char* woundsFile = "raws/en/combat_attack_wounds_map.json";

struct Settings {
    int runs = 200;
    int pilot = 20000;
    std::string batch = "20";
    std::string maxFights = "3000";
};

Settings settingsOf(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--runs") {
            s.runs = std::stoi(value);
        } else if (option == "--pilot") {
            s.pilot = std::stoi(value);
        } else if (option == "--batch") {
            s.batch = value;
        } else if (option == "--max-fights") {
            s.maxFights = value;
        } else {
            throw std::runtime_error("unknown option " + option);
        }
    }
    return s;
}

// --set for every open-wound chance, raised by a tenth.
std::vector<std::string> openWoundsRaised() {
    std::ifstream in(std::string("assets/") + woundsFile);
    const auto wounds = nlohmann::json::parse(in);
    std::vector<std::string> sets;
    for (const auto& [action, entry] : wounds.items()) {
        const auto& types = entry.at("woundTypes");
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (!types[i].at("type").get<std::string>().starts_with("OPEN_WOUND")) continue;
            sets.push_back("--set");
            sets.push_back(fmt::format("{}:/{}/woundTypes/{}/chance={}", woundsFile, action, i,
                                       types[i].at("chance").get<double>() * 1.1));
        }
    }
    return sets;
}

// Two wound types of a ricochet with the same chance, swapped.
std::vector<std::string> woundsSwapped() {
    const std::string roll = std::string(woundsFile) + ":/NORMAL_STRIKE_RICHOCHET/woundTypes/";
    return {"--set", roll + "1/type=\"OPEN_WOUND_GRAZE\"", "--set", roll + "2/type=\"CLOSED_WOUND_BRUISE_FAT\""};
}

// A ricochet that used to leave no wound in 8% of its rolls leaves a penetrating one.
std::vector<std::string> rareDeepWound() {
    return {"--set", std::string(woundsFile) +
                         ":/NORMAL_STRIKE_RICHOCHET/woundTypes=[{\"type\":\"CLOSED_WOUND_BRUISE_MUSCLE\",\"chance\":0.3},"
                         "{\"type\":\"CLOSED_WOUND_BRUISE_FAT\",\"chance\":0.15},{\"type\":\"OPEN_WOUND_GRAZE\",\"chance\":0.15},"
                         "{\"type\":\"OPEN_WOUND_PENETRATION\",\"chance\":0.08}]"};
}

std::string runTool(std::vector<std::string> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    if (arena::runArenaTool(arguments, out, err) != 0) throw std::runtime_error("compare failed: " + err.str());
    return out.str();
}

// A records file's fight durations, by fight index.
std::map<int, double> durations(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    const double perSecond = nlohmann::json::parse(line).at("steps_per_second").get<double>();
    std::map<int, double> seconds;
    while (std::getline(in, line)) {
        const auto record = nlohmann::json::parse(line);
        seconds[record.at("index").get<int>()] = record.at("frames").get<double>() / perSecond;
    }
    return seconds;
}

// The true change of a planted change, from a large fixed comparison of pairs.
struct Pilot {
    double change = 0;
    double standardError = 0;
    double pairSpread = 0;  // standard deviation of one pair's difference
    double touched = 0;     // share of pairs that differ
};

Pilot pilotOf(const std::vector<std::string>& change, int fights) {
    const auto records = std::filesystem::temp_directory_path() / fmt::format("kelvaro-savings-{}", ::getpid());
    std::vector<std::string> arguments{"compare", "--fights", std::to_string(fights), "--seed", "77", "--quiet",
                                       "--records", records.string()};
    arguments.insert(arguments.end(), change.begin(), change.end());
    runTool(arguments);
    const auto a = durations(records.string() + ".baseline");
    const auto b = durations(records.string() + ".candidate");
    std::filesystem::remove(records.string() + ".baseline");
    std::filesystem::remove(records.string() + ".candidate");
    std::vector<double> base;
    std::vector<double> cand;
    double touched = 0;
    for (const auto& [index, seconds] : a) {
        base.push_back(seconds);
        cand.push_back(b.at(index));
        touched += seconds != b.at(index) ? 1 : 0;
    }
    const stats::Difference d = stats::pairedMeanDifference(base, cand);
    const double n = static_cast<double>(base.size());
    return {d.estimate, d.standardError, d.standardError * std::sqrt(n), touched / n};
}

struct Case {
    std::string name;
    const std::vector<std::string>* change;
    const Pilot* pilot;
    double effect;  // the design's, in seconds
    const char* right;  // the verdict that is right, or nullptr where either is
};

struct Result {
    int changed = 0;
    int unchanged = 0;
    int undecided = 0;
    int covered = 0;
    double fights = 0;
};

Result runCase(const Case& c, const Settings& s) {
    static const std::regex verdict(R"(: (changed|unchanged within \S+|undecided) after (\d+) fights a side)");
    static const std::regex interval(R"(wherever the test stops: \[([-+0-9.e]+), ([-+0-9.e]+)\])");
    Result r;
    for (int k = 0; k < s.runs; ++k) {
        std::vector<std::string> arguments{"compare",     "--seed",   std::to_string(100 + k), "--until-decided",
                                           "--max-fights", s.maxFights, "--batch",              s.batch,
                                           "--primary",   "duration", "--effect",               fmt::format("{:.4f}s", c.effect),
                                           "--quiet"};
        arguments.insert(arguments.end(), c.change->begin(), c.change->end());
        const std::string out = runTool(arguments);
        std::smatch m;
        if (!std::regex_search(out, m, verdict)) throw std::runtime_error("no verdict in:\n" + out);
        const std::string word = m[1];
        (word == "changed" ? r.changed : word == "undecided" ? r.undecided : r.unchanged) += 1;
        r.fights += std::stod(m[2]);
        const double truth = c.pilot->change;
        if (std::regex_search(out, m, interval) && std::stod(m[1]) <= truth && truth <= std::stod(m[2])) ++r.covered;
        std::fprintf(stderr, "\r%s: %d/%d", c.name.c_str(), k + 1, s.runs);
    }
    std::fprintf(stderr, "\n");
    r.fights /= s.runs;
    return r;
}

std::string share(int yes, int all) {
    const stats::Interval i = stats::proportionInterval({yes, all});
    return fmt::format("{:.3f} ({:.3f}-{:.3f})", i.estimate, i.low, i.high);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Settings s = settingsOf(argc, argv);
        const std::vector<std::string> raised = openWoundsRaised();
        const std::vector<std::string> swapped = woundsSwapped();
        const std::vector<std::string> rare = rareDeepWound();
        const Pilot planted = pilotOf(raised, s.pilot);
        const Pilot none = pilotOf(swapped, s.pilot);
        const Pilot tenth = pilotOf(rare, s.pilot);
        std::printf("pilots, %d fights a side paired by seed: true change of the duration (s), its standard error, "
                    "spread of a pair's difference, pairs that differ\n",
                    s.pilot);
        for (const auto& [name, p] : {std::pair{"open wounds x1.1", &planted}, std::pair{"wound types swapped", &none},
                                      std::pair{"a rare deep wound", &tenth}}) {
            std::printf("  %-22s %+8.3f %7.3f %8.2f %6.3f\n", name, p->change, p->standardError, p->pairSpread, p->touched);
        }
        const double effect = std::abs(planted.change);
        const Case cases[] = {
            {"at the effect", &raised, &planted, effect, "changed"},
            {"at 1.5x the effect", &raised, &planted, effect / 1.5, "changed"},
            {"at 2x the effect", &raised, &planted, effect / 2, "changed"},
            {"at 0.5x the effect", &raised, &planted, effect * 2, nullptr},
            {"no change", &swapped, &none, effect, "unchanged"},
            {"a tenth touched", &rare, &tenth, std::abs(tenth.change), "changed"},
        };
        std::printf("\ncompare --until-decided --primary duration --batch %s --max-fights %s, %d runs a case\n",
                    s.batch.c_str(), s.maxFights.c_str(), s.runs);
        std::printf("%-20s %8s %8s %8s %9s %10s %13s %13s %22s\n", "case", "effect", "changed", "unchanged", "undecided",
                    "sequential", "fixed b.025", "fixed b.05", "interval held truth");
        for (const Case& c : cases) {
            const Result r = runCase(c, s);
            const double fixed = stats::fixedSampleSize({c.effect, 0.05, 0.025}, c.pilot->pairSpread);
            const double fixedFive = stats::fixedSampleSize({c.effect, 0.05, 0.05}, c.pilot->pairSpread);
            std::printf("%-20s %7.3fs %8d %8d %9d %10.1f %6.0f %5.2fx %6.0f %5.2fx %22s\n", c.name.c_str(), c.effect,
                        r.changed, r.unchanged, r.undecided, r.fights, fixed, r.fights / fixed, fixedFive,
                        r.fights / fixedFive, share(r.covered, s.runs).c_str());
            if (c.right != nullptr) {
                const int wrong = std::string(c.right) == "changed" ? r.unchanged : r.changed;
                std::printf("%-20s wrong verdicts %s\n", "", share(wrong, s.runs).c_str());
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_compare_savings: %s\n", error.what());
        return 1;
    }
    return 0;
}
