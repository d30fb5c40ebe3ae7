// What sequential stopping saves: on a planted change (every open-wound chance raised by a
// tenth) and on no change, the mean number of fights a side `compare --until-decided` needs to
// decide on the fight duration, against the fixed number of fights a side that one look needs
// for the same error rates (alpha 0.05, power 0.95 at the same effect), from the spread of a
// pair's difference measured in the same runs. Goal: at most 0.6 on the planted change.
// The world and time limit are the shipped ones.
// Run from the source tree: bench_compare_savings [runs a case, default 20] [effect, default 3%]
//                           [max fights a side, default 6000] [batch, default 100]
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "arena/commands/arena_tool.h"
#include "kelvaro_stats/sequential.h"

namespace {

constexpr const char* woundsFile = "raws/en/combat_attack_wounds_map.json";

// --set for every open-wound chance, raised by a tenth.
std::vector<std::string> plantedChange() {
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

struct Run {
    std::string verdict;
    int fights = 0;
    double baseline = 0;
    double standardError = 0;
};

Run runOnce(int seed, const std::vector<std::string>& change, const std::string& effect, const std::string& maxFights,
            const std::string& batch) {
    std::vector<std::string> arguments{"compare",     "--seed",  std::to_string(seed), "--until-decided", "--max-fights",
                                       maxFights,     "--batch", batch,                "--primary",       "duration",
                                       "--effect",    effect,    "--quiet"};
    arguments.insert(arguments.end(), change.begin(), change.end());
    std::ostringstream out;
    std::ostringstream err;
    if (arena::runArenaTool(arguments, out, err) != 0) {
        std::fprintf(stderr, "compare failed: %s\n", err.str().c_str());
        std::exit(1);
    }
    static const std::regex line(
        R"(: (changed|unchanged|undecided) after (\d+) fights a side[^\n]*\n  at the last look: baseline ([-0-9.]+),[^\n]*standard error ([-0-9.e+]+))");
    std::smatch m;
    const std::string text = out.str();
    if (!std::regex_search(text, m, line)) {
        std::fprintf(stderr, "no verdict in:\n%s\n", text.c_str());
        std::exit(1);
    }
    return {m[1], std::stoi(m[2]), std::stod(m[3]), std::stod(m[4])};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::stoi(argv[1]) : 20;
    const std::string effect = argc > 2 ? argv[2] : "3%";
    const std::string maxFights = argc > 3 ? argv[3] : "6000";
    const std::string batch = argc > 4 ? argv[4] : "100";
    const double share = std::stod(effect) / 100;
    struct Case {
        const char* name;
        std::vector<std::string> change;
        const char* right;  // the verdict that is right
        bool ownSeeds;      // the candidate with run seeds of its own
    };
    // With no change, the same seed on both sides would give the very same fights: the
    // candidate gets seeds of its own, as an honest A/A comparison does.
    const Case cases[] = {{"planted change", plantedChange(), "changed", false}, {"no change", {}, "unchanged", true}};
    std::printf("compare --until-decided --primary duration --effect %s --batch %s --max-fights %s (the planted change "
                "paired by seed, no change with --candidate-seed), %d runs a case\n",
                effect.c_str(), batch.c_str(), maxFights.c_str(), runs);
    std::printf("%-16s %10s %10s %10s %12s %10s %8s\n", "case", "right", "wrong", "undecided", "sequential", "fixed",
                "ratio");
    for (const auto& c : cases) {
        int right = 0;
        int undecided = 0;
        double fights = 0;
        double variance = 0;  // of one pair's difference, from each run's last look
        double baseline = 0;
        for (int r = 0; r < runs; ++r) {
            std::vector<std::string> change = c.change;
            if (c.ownSeeds) change.insert(change.end(), {"--candidate-seed", std::to_string(500100 + r)});
            const Run run = runOnce(100 + r, change, effect, maxFights, batch);
            right += run.verdict == c.right;
            undecided += run.verdict == "undecided";
            fights += run.fights;
            variance += run.standardError * run.standardError * run.fights;
            baseline += run.baseline;
            std::fprintf(stderr, "\r%s: %d/%d", c.name, r + 1, runs);
        }
        std::fprintf(stderr, "\n");
        const double meanFights = fights / runs;
        const stats::SequentialDesign design{share * baseline / runs, 0.05, 0.05};
        const double fixed = stats::fixedSampleSize(design, std::sqrt(variance / runs));
        std::printf("%-16s %10d %10d %10d %12.1f %10.0f %8.2f\n", c.name, right, runs - right - undecided, undecided,
                    meanFights, fixed, meanFights / fixed);
        std::printf("ratio %-40s %8.2fx of the fixed number of fights\n", c.name, meanFights / fixed);
    }
    return 0;
}
